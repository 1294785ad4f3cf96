// vantor: a command-line host for the C++ code mapping plug-in.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>
#include <vantor/feature.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

#include "EditCommand.hpp"
#include "MappingPrinter.hpp"
#include "OperationsCommand.hpp"
#include "PackageListing.hpp"
#include "PluginLoader.hpp"
#include "PropertyPath.hpp"
#include "SyncCommand.hpp"

namespace {

constexpr int kExitDiagnostic = 1;
constexpr int kExitUsage = 2;
constexpr const char* kMappingKey = "CppModelMapping";

struct Options {
  std::string plugin;
  std::vector<std::string> features;
  bool json = false;
  bool events = false;
  std::string model;
  std::string output;
  std::string path;
  std::string value;
  std::string method;
  std::vector<std::string> arguments;
};

// "NAME=LEVEL" for --feature; a malformed one is a usage error.
std::pair<std::string, int> parseFeature(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw CLI::ValidationError("--feature", "expected NAME=LEVEL, got '" + text + "'");
  try {
    std::size_t used = 0;
    const int level = std::stoi(text.substr(equals + 1), &used);
    if (used != text.size() - equals - 1) throw std::invalid_argument(text);
    return {text.substr(0, equals), level};
  } catch (const std::logic_error&) {
    throw CLI::ValidationError("--feature", "LEVEL must be an integer in '" + text + "'");
  }
}

void applyFeatures(const std::vector<std::string>& features) {
  for (const std::string& feature : features) {
    const auto [name, level] = parseFeature(feature);
    VnFeature::setLevel(name, level);
  }
}

void printWarnings() {
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    std::cerr << "warning: " << warning.message() << "\n";
}

void printEvents() {
  vn::mi::setGlobalListener(
      [](vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
        std::cout << "event " << name << " on " << source.getFullyQualifiedObexTypeName();
        const qvArray user = data.getUserData();
        if (user.hasField("Source")) std::cout << ": " << user.field("Source").toUtf8();
        std::cout << "\n";
      });
}

// VANTOR_STRICT_EVENTS (set by the test runs) makes firing an undeclared event abort the
// process, so that no caller can swallow it.
void checkEventsStrictlyIfAsked() {
  const char* strict = std::getenv("VANTOR_STRICT_EVENTS");
  if (!strict || std::string_view(strict).empty() || std::string_view(strict) == "0") return;
  vn::mi::setStrictEventChecks([](const vn::Diagnostic& error) {
    std::cerr << "vantor: internal error: " << error.message() << "\n";
    std::abort();
  });
}

void printValue(const qvArray& value) {
  if (value.type() == qvArray::Type::Object && value.numel() == 1)
    vantor_cli::printObjectTree(value, std::cout);
  else
    vantor_cli::printValue(value, std::cout);
}

// What follows reading a model file: the command line wins over the file's feature levels.
void loadedModelSetUp(const std::vector<std::string>& features, bool events) {
  applyFeatures(features);
  if (events) printEvents();
}

// A model with its C++ mapping: the saved one, else one made now by the registered factory.
struct LoadedModel {
  std::unique_ptr<VNRootBD> model;
  vn::ModelMapping* mapping;

  explicit LoadedModel(const Options& options) : model(vn::loadModelFile(options.model)) {
    loadedModelSetUp(options.features, options.events);
    vn::MappingManager& manager = model->getMappingManager();
    mapping = manager.getActiveModelMapping(kMappingKey);
    if (!mapping) mapping = &manager.createModelMapping(kMappingKey);
  }

  // Without -o nothing is written.
  void saveIfAsked(const Options& options) const {
    if (!options.output.empty()) vn::saveModelFile(*model, options.output);
  }
};

void runPackage(const Options& options) {
  applyFeatures(options.features);
  const auto package = vantor_cli::describePackage();
  if (options.json)
    std::cout << package.dump(2) << "\n";
  else
    vantor_cli::printPackage(package, std::cout);
}

void runShow(const Options& options) {
  const LoadedModel loaded(options);
  if (options.json)
    std::cout << vn::mappingToText(*loaded.mapping);
  else
    vantor_cli::printObjectTree(loaded.mapping->toM(), std::cout);
}

void runGet(const Options& options) {
  const LoadedModel loaded(options);
  printValue(vantor_cli::valueAt(loaded.mapping->toM(), vantor_cli::parsePath(options.path)));
}

void runSet(const Options& options) {
  const LoadedModel loaded(options);
  vantor_cli::setValueAt(loaded.mapping->toM(), vantor_cli::parsePath(options.path), options.value);
  loaded.saveIfAsked(options);
}

// Arguments after the mapping itself take the method's declared input types.
std::vector<qvArray> methodInputs(const vn::mi::MethodInfo& method, const qvArray& self,
                                  const std::vector<std::string>& arguments) {
  if (arguments.size() + 1 != method.inputs.size())
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "WrongArgumentCount",
        {method.name, std::to_string(method.inputs.size() - 1), std::to_string(arguments.size())}));
  std::vector<qvArray> inputs = {self};
  for (std::size_t i = 0; i < arguments.size(); ++i)
    inputs.push_back(vantor_cli::valueFromText(arguments[i], method.inputs[i + 1]));
  return inputs;
}

void runCall(const Options& options) {
  const LoadedModel loaded(options);
  const qvArray self = loaded.mapping->toM();
  const vn::mi::MethodInfo* method = loaded.mapping->getClass().findMethod(options.method);
  if (!method)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "UnknownMethod",
                               {options.method, loaded.mapping->getFullyQualifiedObexTypeName()}));
  for (const qvArray& output :
       vn::mi::callMethod(options.method, methodInputs(*method, self, options.arguments)))
    printValue(output);
  loaded.saveIfAsked(options);
}

void runSave(const Options& options) {
  const LoadedModel loaded(options);
  loaded.saveIfAsked(options);
}

CLI::App* addModelCommand(CLI::App& app, const char* name, const char* description,
                          Options& options) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("MODEL", options.model, "Model file")->required();
  command->add_flag("--events", options.events,
                    "Print every event fired, with its object and source text");
  return command;
}

void addOutput(CLI::App* command, Options& options, bool required) {
  CLI::Option* output = command->add_option("-o,--output", options.output,
                                            "Write the model with its mapping here (atomically)");
  if (required) output->required();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vantor: load a model, its C++ code mapping plug-in, and work with the mapping"};
  app.require_subcommand(1);
  Options options;
  app.add_option("--plugin", options.plugin,
                 "Plug-in to load (default: $VANTOR_PLUGIN, else the one beside vantor)");
  app.add_option("--feature", options.features, "Set a feature switch: NAME=LEVEL (repeatable)");

  CLI::App* package = app.add_subcommand("package", "List the package Vantor.CppModelMapping");
  package->add_flag("--json", options.json, "Print JSON");
  CLI::App* show = addModelCommand(app, "show", "Print the mapping of a model", options);
  show->add_flag("--json", options.json, "Print the mapping's saved form");
  CLI::App* get = addModelCommand(app, "get", "Print a property of the mapping", options);
  get->add_option("PATH", options.path, "Dot-separated properties, list indices from 1: A(1).B")
      ->required();
  CLI::App* set = addModelCommand(app, "set", "Set a property of the mapping", options);
  set->add_option("PATH", options.path, "Dot-separated properties, list indices from 1: A(1).B")
      ->required();
  set->add_option("VALUE", options.value, "The new value")->required();
  addOutput(set, options, false);
  CLI::App* call = addModelCommand(app, "call", "Call a method of the mapping", options);
  call->add_option("METHOD", options.method, "Method name")->required();
  call->add_option("ARGS", options.arguments, "Arguments after the mapping itself");
  addOutput(call, options, false);
  CLI::App* save = addModelCommand(app, "save", "Write the model with its mapping", options);
  addOutput(save, options, true);
  const vantor_cli::EditCommand edit(app);
  const vantor_cli::OperationsCommand operations(app);
  const vantor_cli::SyncCommand sync(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help answers 0; every other parse failure is a usage error.
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }

  const std::vector<std::pair<CLI::App*, void (*)(const Options&)>> commands = {
      {package, runPackage}, {show, runShow}, {get, runGet},
      {set, runSet},         {call, runCall}, {save, runSave}};
  checkEventsStrictlyIfAsked();
  try {
    vantor_cli::loadPlugin(options.plugin);
    for (const auto& [command, run] : commands)
      if (*command) run(options);
    if (edit) edit.run([&options](bool events) { loadedModelSetUp(options.features, events); });
    if (operations) operations.run();
    if (sync) sync.run([&options](bool events) { loadedModelSetUp(options.features, events); });
  } catch (const CLI::ValidationError& error) {
    std::cerr << "vantor: " << error.what() << "\n";
    return kExitUsage;
  } catch (const vn::IException& error) {
    printWarnings();
    std::cerr << "vantor: " << error.what() << "\n";
    return kExitDiagnostic;
  }
  printWarnings();
  return 0;
}
