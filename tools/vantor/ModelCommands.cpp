/*
 * Defines the commands that show, read, change, describe, save and load a model and its mapping,
 * with the functions behind get, set, call and describe that other front ends can use. Each
 * command function returns a record whose lambda declares the options on a parser and gives back
 * an action, which runs later on a session. The action walks a path from the session's root, and
 * bad input raises a diagnostic or usage error before anything is changed. Set and call hand over
 * to writeIfAsked only after the change has succeeded.
 */
#include "ModelCommands.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>
#include <vantor/modelfile.hpp>

#include "ClassDescription.hpp"
#include "CommandOptions.hpp"
#include "MappingPrinter.hpp"
#include "PropertyPath.hpp"
#include "Session.hpp"
#include "Suggestions.hpp"
#include "ValueText.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

struct ShowOptions {
  bool json = false;
};

struct GetOptions {
  std::string path;
  bool json = false;
};

// In a script the output options are not declared, so `output` keeps its defaults there; the same
// holds for CallOptions.
struct SetOptions {
  std::string path;
  std::string value;
  OutputOptions output;
};

struct CallOptions {
  std::string method;
  std::vector<std::string> arguments;
  bool json = false;
  OutputOptions output;
};

struct DescribeOptions {
  std::string path;
  bool json = false;
};

void runGet(const Session& session, const GetOptions& options) {
  const PathValue read = valueAtPath(session, options.path);
  printValue(session, read.value, read.isList, options.json, options.path);
}

// The property is set before any writing is considered, so a path or value that raises leaves the
// output file untouched.
void runSet(const Session& session, const SetOptions& options, bool sayNotWritten) {
  setFromText(session, options.path, options.value);
  writeIfAsked(session, options.output, sayNotWritten);
}

// Looks the method up by name on the object's class and raises UnknownMethod with near names when
// there is none. The value must hold at least one object, since objectAt(0) is read without a test
// here; callFromText makes sure of it.
const vn::mi::MethodInfo& methodOf(const qvArray& object, const std::string& name) {
  vn::mi::HandleClass& cls = object.objectAt(0).getClass();
  if (const vn::mi::MethodInfo* method = cls.findMethod(name)) return *method;
  std::vector<std::string> names;
  // The candidates for the suggestion come from the whole lineage, so inherited methods are
  // proposed too; private delete methods are left out.
  for (vn::mi::HandleClass* c : classLineage(cls))
    for (const vn::mi::MethodInfo& method : c->methods())
      if (!method.isPrivateDelete) names.push_back(method.name);
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
      "vantor:cli", "UnknownMethod", {name, cls.name(), didYouMean(name, names)}));
}

// Arguments after the object take the method's declared input types.
std::vector<qvArray> methodInputs(const vn::mi::MethodInfo& method, const qvArray& self,
                                  const qvArray& root, const std::vector<std::string>& arguments) {
  // The declared inputs count the object itself, so a method with 3 inputs takes 2 arguments here,
  // and the message names 2 as the expected number.
  if (arguments.size() + 1 != method.inputs.size())
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "WrongArgumentCount",
        {method.name, std::to_string(method.inputs.size() - 1), std::to_string(arguments.size())}));
  // The object fills input 0, so arguments[i] is read as the type of input i + 1. Messages count
  // from 1: the text at i = 0 is "argument 1 of" the method.
  std::vector<qvArray> inputs = {self};
  for (std::size_t i = 0; i < arguments.size(); ++i)
    inputs.push_back(
        valueFromText(arguments[i], inputType(method.inputs[i + 1]), root,
                      {"argument " + std::to_string(i + 1) + " of " + method.name, true}));
  return inputs;
}

// What a save would write of the mapping; "" while it cannot be saved.
std::string savedMappingText(const Session& session) {
  // A mapping that cannot be saved is no error here, because the text only serves runCall's
  // comparison. Failing both before and after the call gives "" twice, which counts as no change.
  try {
    return vn::mappingToText(session.mapping());
  } catch (const vn::IException&) {
    return "";
  }
}

// Calls the method, prints its outputs in order and then lets writeIfAsked act. A call may leave
// the mapping as it was, so unlike runSet this compares the saved text from before and after.
void runCall(const Session& session, const CallOptions& options, bool sayNotWritten) {
  // Whether the call changed what a save would write tells whether to say it is not written.
  const bool watch = sayNotWritten && options.output.path.empty();
  // This has to be taken before the call. Without `watch` the mapping is not turned into text at
  // all, which spares scripts and calls with an output path the work.
  const std::string before = watch ? savedMappingText(session) : "";
  for (const qvArray& output : callFromText(session, options.method, options.arguments))
    printValue(session, output, false, options.json, options.method);
  // `watch` is tested first, so the second text is only made when there is a first one to compare
  // it with.
  writeIfAsked(session, options.output, watch && savedMappingText(session) != before);
}

void runDescribe(const Session& session, const DescribeOptions& options) {
  const nlohmann::ordered_json described = describePath(session, options.path);
  if (options.json)
    std::cout << described.dump(2) << "\n";
  else
    printDescription(described, std::cout);
}

}  // namespace

// Walks the path twice, once for the last property's declaration and once for the value, since the
// value alone does not tell whether it came from a list property.
PathValue valueAtPath(const Session& session, const std::string& pathText) {
  const qvArray root = session.root();
  const std::vector<PathStep> path = parsePath(pathText);
  const vn::mi::PropInfo* property = lastProperty(root, path);
  // An empty path has no last property, so the null test also protects path.back(). For a list
  // property, `Name` gives isList true and `Name(1)` gives false, because the index picks one
  // element.
  return {valueAt(root, path), property && property->holdsList && !path.back().index};
}

// Splits the path into an owner and a last step: for OutputFunctionMappings(1).Prototype the owner
// is the first mapping in the list and Prototype is the property set on it.
void setFromText(const Session& session, const std::string& pathText, const std::string& text) {
  const qvArray root = session.root();
  const std::vector<PathStep> path = parsePath(pathText);
  // An empty path means the mapping itself, which is not a property. The test must come before
  // path.back(), which needs at least one step.
  if (path.empty()) throw UsageError("set needs the PATH of a property");
  const PathStep& last = path.back();
  if (last.index)
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "BadPath", {pathText, "a list element cannot be set; set a property of it"}));
  // These are the steps before the last. A path of one step leaves none, so the owner is then the
  // root.
  const qvArray owner = valueAt(root, {path.begin(), path.end() - 1});
  const vn::mi::PropInfo& property = offeredProperty(owner, last.property);
  // A property without a getter cannot be read, so setterType is given an empty array in place of
  // the current value.
  const qvArray current = property.getter ? vn::mi::getProperty(owner, property.name) : qvArray();
  // The text is converted before the property is touched, so text that cannot be read raises with
  // the old value still in place.
  const qvArray value = valueFromText(text, setterType(property, current), root, {property.name});
  setPropertyOrSuggest(owner, property, value);
}

// The last dot separates the object from the method: Outports(2).setMessageCustomizationKind is
// called on the second outport, while a name without a dot is called on the mapping.
std::vector<qvArray> callFromText(const Session& session, const std::string& methodPath,
                                  const std::vector<std::string>& arguments) {
  const qvArray root = session.root();
  const auto [path, name] = parseMemberPath(methodPath);
  const qvArray self = valueAt(root, path);
  // The type is checked before the count, so the count below is one of objects. An empty value is
  // refused as well as a list of several, and methodOf relies on that.
  requireObjects(self, methodPath);
  if (self.numel() != 1)
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "BadPath",
        {methodPath, "a method is called on one object; choose one with an index, as in List(1)"}));
  const vn::mi::MethodInfo& method = methodOf(self, name);
  // The arguments are counted and converted before callMethod is entered, so a bad argument raises
  // without the method having run.
  return vn::mi::callMethod(method.name, methodInputs(method, self, root, arguments));
}

// Only the type is checked and not the count, so a whole list passes here, where callFromText
// would ask for an index.
nlohmann::ordered_json describePath(const Session& session, const std::string& pathText) {
  const qvArray object = valueAt(session.root(), parsePath(pathText));
  requireObjects(object, pathText);
  return describeObject(object);
}

Command showCommand() {
  return {"show",
          "Print the model's mapping: a tree, or with --json its saved form",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            // The parser keeps references to the option fields and fills them after this lambda
            // has returned. Shared ownership by the action keeps them alive until it runs; the
            // other commands do the same.
            auto options = std::make_shared<ShowOptions>();
            addJsonFlag(parser, options->json, "the mapping's saved form");
            return [options](Session& session) {
              // mappingToText is called directly, so a mapping that cannot be saved raises here
              // instead of giving "" as in savedMappingText.
              if (options->json) {
                std::cout << vn::mappingToText(session.mapping());
                return;
              }
              printValue(session, session.root(), false, false, "the mapping");
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor show examples/controller.model.json"};
}

Command getCommand() {
  return {"get",
          "Print the value a property path leads to",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto options = std::make_shared<GetOptions>();
            parser.add_option("PATH", options->path, kPathHelp)->required();
            addJsonFlag(parser, options->json);
            return [options](Session& session) { runGet(session, *options); };
          },
          /*modelAfterSubcommand=*/false,
          "vantor get examples/controller.model.json 'OutputFunctionMappings(1).Prototype'"};
}

Command setCommand() {
  return {
      "set",
      "Set a property; the text is read as the property's declared type (null, @PATH or "
      "new:CLASS{JSON} for objects)",
      Command::Use::OnModel,
      [](CLI::App& parser, const CommandContext& context) -> Action {
        auto options = std::make_shared<SetOptions>();
        parser.add_option("PATH", options->path, kPathHelp)->required();
        parser.add_option("VALUE", options->value, "The new value")->required();
        // In a script only a save writes.
        if (!context.inScript) addOutputOptions(parser, options->output, false);
        // `alone` is copied, so the action does not depend on the context's lifetime. In a script
        // it is false, and no notice about an unwritten change is asked for.
        return [options, alone = !context.inScript](Session& session) {
          runSet(session, *options, alone);
        };
      },
      /*modelAfterSubcommand=*/false,
      "vantor set examples/controller.model.json DeploymentType Subcomponent -o edited.model.json"};
}

Command callCommand() {
  return {"call",
          "Call a method of the object at a path (PATH.METHOD, or METHOD for the mapping) and "
          "print its outputs",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext& context) -> Action {
            auto options = std::make_shared<CallOptions>();
            parser.add_option("METHOD", options->method, "[PATH.]METHOD")->required();
            // The option takes a list of texts and is not required. Their number is checked in
            // methodInputs, once the object and so the method are known.
            parser.add_option("ARGS", options->arguments,
                              "Arguments after the object; objects as null, @PATH or "
                              "new:CLASS{JSON}");
            addJsonFlag(parser, options->json);
            if (!context.inScript) addOutputOptions(parser, options->output, false);
            return [options, alone = !context.inScript](Session& session) {
              runCall(session, *options, alone);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor call examples/controller.model.json 'Outports(2).setMessageCustomizationKind' "
          "'DDS Message' -o edited.model.json"};
}

Command describeCommand() {
  return {"describe",
          "Describe the class of the object at a path: properties, methods, events",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto options = std::make_shared<DescribeOptions>();
            // PATH is optional: without it the text is empty, parsePath gives no steps and the
            // mapping itself is described.
            parser.add_option("PATH", options->path, kPathHelp);
            addJsonFlag(parser, options->json, "the description");
            return [options](Session& session) { runDescribe(session, *options); };
          },
          /*modelAfterSubcommand=*/false,
          "vantor describe examples/controller.model.json 'Outports(1)'"};
}

Command saveCommand() {
  return {"save",
          "Write the model with its mapping",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto options = std::make_shared<OutputOptions>();
            addOutputOptions(parser, *options, true);
            // Saving leaves nothing changed but unwritten, so the last argument is false.
            return [options](Session& session) { writeIfAsked(session, *options, false); };
          },
          /*modelAfterSubcommand=*/false,
          "vantor save examples/controller.model.json -o copy.model.json"};
}

Command loadCommand() {
  return {"load",
          "Load the model the following commands work on",
          Command::Use::ScriptOnly,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto model = std::make_shared<std::string>();
            parser.add_option("MODEL", *model, "Model file")->required();
            // The model goes into the session the action is handed, so later actions see it when
            // they are given the same session.
            return [model](Session& session) { session.load(*model); };
          },
          /*modelAfterSubcommand=*/false,
          "load controller.model.json"};
}

}  // namespace vantor_cli
