/*
 * Reads, writes, clears and deletes the function-prototype control object of a model through the
 * operations table of the plug-in, and wraps these four steps as subcommands of one command.
 * declareLegacy keeps the subcommands in LegacyArguments, and runLegacy picks the step from the
 * one that was parsed; get only prints, while the others change the model and then go on to
 * writeIfAsked. Objects cross between host and plug-in as raw pointers, so the functions that read
 * and write one must settle who owns it before they return or throw.
 */
#include "LegacyCommand.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <vantor/legacy.hpp>
#include <vantor/modelfile.hpp>

#include "CommandOptions.hpp"
#include "PluginLoader.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

// An absent diagnostic and an empty one both count as accepted; only one with content is thrown.
void raiseIfRefused(const std::optional<vn::Diagnostic>& refusal) {
  if (refusal && !refusal->empty()) vnsvThrowIExceptionFromDiagnostic(*refusal);
}

std::string fileText(const std::string& path) {
  // Binary mode keeps the bytes as they are on every platform. An empty file gives an empty
  // string: inserting an empty buffer only sets the fail bit of the string stream, which str()
  // does not look at.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(kExitDiagnostic, "cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "key: value" lines, an argument a line of its own.
void printObject(const std::string& text, std::ostream& out) {
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(text);
  for (const auto& [key, value] : object.items()) {
    if (key != "arguments") {
      // A string is printed without its JSON quotes; other values keep their JSON form, such as
      // true or 12.
      out << key << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
      continue;
    }
    for (const auto& argument : value)
      out << "argument: " << argument["argName"].get<std::string>() << " (port "
          << argument["portName"].get<std::string>() << ", "
          << argument["category"].get<std::string>() << ", "
          << argument["qualifier"].get<std::string>()
          << (argument["output"].get<bool>() ? ", output" : "") << ")\n";
  }
}

// The parser owns the subcommands; these pointers are set by declareLegacy and are valid only
// while the parser lives.
struct LegacyArguments {
  std::string objectFile;
  bool json = false;
  OutputOptions output;
  CLI::App* get = nullptr;
  CLI::App* set = nullptr;
  CLI::App* clear = nullptr;
  CLI::App* remove = nullptr;
};

void declareLegacy(CLI::App& parser, LegacyArguments& legacy, const CommandContext& context) {
  parser.require_subcommand(1);
  legacy.get = parser.add_subcommand(
      "get",
      "Print what a read of the parameter gives: the attached object, else one built "
      "from the mapping");
  legacy.set = parser.add_subcommand("set", "Write an object to the parameter, as the host does");
  legacy.clear = parser.add_subcommand("clear", "Clear the parameter, as the host does");
  legacy.remove =
      parser.add_subcommand("delete", "Delete the attached object without taking it over");
  for (CLI::App* one : {legacy.get, legacy.set, legacy.clear, legacy.remove}) {
    if (context.model) one->add_option("MODEL", *context.model, "Model file")->required();
    // The global options may follow.
    one->fallthrough();
  }
  addJsonFlag(*legacy.get, legacy.json, "the object, in a model file's form,");
  legacy.set
      ->add_option("OBJECT", legacy.objectFile,
                   "A file holding the object as a model file's legacyFunctionControl")
      ->required();
  // In a script, only save writes the model.
  if (!context.inScript)
    for (CLI::App* one : {legacy.set, legacy.clear, legacy.remove})
      addOutputOptions(*one, legacy.output, false);
}

void runLegacy(const LegacyArguments& legacy, Session& session, bool sayNotWritten) {
  VNRootBD& model = session.model();
  if (*legacy.get) {
    const std::optional<std::string> text = readLegacyParameter(model);
    if (legacy.json)
      std::cout << text.value_or("null\n");
    else if (text)
      printObject(*text, std::cout);
    else
      std::cout << "none\n";
    return;
  }
  // Exactly one subcommand is required, so whatever is not get, set or clear is delete. A refused
  // write or clear throws from here, and writeIfAsked is then not reached.
  if (*legacy.set)
    writeLegacyParameter(model, fileText(legacy.objectFile), legacy.objectFile);
  else if (*legacy.clear)
    clearLegacyParameter(model);
  else
    deleteLegacyObject(session.mapping());
  writeIfAsked(session, legacy.output, sayNotWritten);
}

}  // namespace

std::optional<std::string> readLegacyParameter(VNRootBD& model) {
  const auto read = requireOperation(pluginOperations().gbd_GXLCPPFcnClass, "gbd_GXLCPPFcnClass");
  UDInterface* object = read(&model, 0);
  if (!object) return std::nullopt;
  // A built object is the reader's; an attached one stays the model's.
  const std::unique_ptr<UDInterface> built(object->getAttachedModel() == &model ? nullptr : object);
  // The text is made before the unique_ptr above is destroyed, so the object is still alive here
  // whoever owns it.
  return vn::legacyObjectToText(*object);
}

void writeLegacyParameter(VNRootBD& model, const std::string& text, const std::string& sourceName) {
  const auto write = requireOperation(pluginOperations().setGXLCPPFcnClass, "setGXLCPPFcnClass");
  std::unique_ptr<UDInterface> object = vn::readLegacyObject(text, sourceName);
  // The plug-in gets a bare pointer while this function keeps ownership, so an object that was not
  // attached is freed here.
  const std::optional<vn::Diagnostic> refusal = write(&model, object.get(), 0);
  // The model owns what it attached.
  if (object->getAttachedModel() == &model) static_cast<void>(object.release());
  // Must follow the release: a throw before it would destroy an object the model still holds.
  raiseIfRefused(refusal);
}

void clearLegacyParameter(VNRootBD& model) {
  const auto write = requireOperation(pluginOperations().setGXLCPPFcnClass, "setGXLCPPFcnClass");
  // Writing a null object is the clearing; it goes through the same operation as a write and can
  // be refused alike.
  raiseIfRefused(write(&model, nullptr, 0));
}

void deleteLegacyObject(vn::ModelMapping& mapping) {
  requireOperation(pluginOperations().deleteFPC, "deleteFPC")(mapping);
}

Command legacyCommand() {
  return {"legacy",
          "Read or write the model parameter that holds the function-prototype control object",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext& context) -> Action {
            auto legacy = std::make_shared<LegacyArguments>();
            declareLegacy(parser, *legacy, context);
            return [legacy, alone = !context.inScript](Session& session) {
              runLegacy(*legacy, session, alone);
            };
          },
          /*modelAfterSubcommand=*/true,
          "vantor legacy get examples/legacy-args.model.json"};
}

}  // namespace vantor_cli
