// "tessal.dictionary.internal.runCppValidation": the rules a model's C++ code mapping meets
// before code generation (docs/validation.md).
#include "vantor/validation.hpp"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "functions/cppnames.hpp"
#include "mapping/mappingreader.hpp"
#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/prototype.hpp"
#include "vantor/text.hpp"

namespace vn::validation {

namespace {

using prototype::Argument;
using prototype::Prototype;
namespace cppnames = detail::cppnames;
using detail::MappingReader;
using detail::memberPath;
using detail::PathOf;
using detail::ReadProblem;

constexpr const char* kMappingKey = "CppModelMapping";
// Each entry serves both as the property to read from the mapping and as the start of the path in
// a report. All four lists go through checkEntryPoint, so their entries meet the same rules.
constexpr const char* kEntryPointLists[] = {"OneShotFunctionMappings", "OutputFunctionMappings",
                                            "UpdateFunctionMappings", "ResetFunctions"};
constexpr const char* kMessagePortLists[] = {"Inports", "Outports"};
constexpr const char* kCustomization = "MessageCustomization";

// Holds the catalog for the rules stated here. ArgumentNotAFunctionArgument doesn't go through it,
// because that message lives in the "tessaldictionary:mapping" catalog.
Diagnostic fault(const char* key, std::vector<std::string> args) {
  return Diagnostic::create("vantor:validation", key, std::move(args));
}

// An output of a function reaches its caller only as the returned value or through a pointer or
// reference to something it may change.
bool carriesOutput(const Argument& argument) {
  // An argument of category "Pointer" with qualifier "none" passes. One of category "Value" fails,
  // and so does a pointer whose qualifier begins with "const", since the function could not write
  // through it.
  return argument.category != "Value" && !argument.qualifier.starts_with("const");
}

// The rules, applied once each to the mapping's objects.
class CppMappingRules {
 public:
  CppMappingRules(const VNRootBD& model, const mi::Handle& mapping)
      : model_(model), mapping_(mapping) {}

  // Callable only on an rvalue, because it moves the paths and items out of problems_ and leaves
  // the object spent.
  std::vector<Problem> run() && {
    checkAll();
    std::vector<Problem> problems;
    problems.reserve(problems_.size());
    for (ReadProblem& problem : problems_)
      problems.push_back({std::move(problem.path), std::move(problem.item)});
    return problems;
  }

 private:
  // A name that passed functionNameFault, with the path it was read from, so that a later clash
  // can be reported at one place and point to the other.
  struct CodeFunctionName {
    std::string name;
    std::string path;
  };

  void checkAll() {
    checkClassReference();
    for (const char* list : kEntryPointLists) {
      reader_.forEachListed(
          mapping_, list, list,
          [this](const mi::Handle& entry, const auto& path) { checkEntryPoint(entry, path); });
    }
    reader_.forEachListed(
        mapping_, "VantorFunctionCallerMappings", "VantorFunctionCallerMappings",
        [this](const mi::Handle& entry, const auto& path) { checkVantorFunction(entry, path); });
    // The whole text counts as a code function name here. Unlike an entry point's text it is never
    // parsed as a prototype, and an empty one is skipped.
    reader_.forEachListed(mapping_, "FcnCallInports", "FcnCallInports",
                          [this](const mi::Handle& entry, const auto& path) {
                            const std::string at = memberPath(path, "Prototype");
                            const auto name = reader_.text(entry, "Prototype", at);
                            if (name && !name->empty()) noteCodeFunctionName(*name, at);
                          });
    // Has to follow checkClassReference, which sets className_, and the three kinds of lists
    // above, which fill codeFunctionNames_. A name noted after this call would not be compared.
    // Message ports note no names, so they can come later.
    checkCodeFunctionNamesAreUnique();
    for (const char* list : kMessagePortLists) {
      reader_.forEachListed(mapping_, list, list, [this](const mi::Handle& port, const auto& path) {
        checkMessagePort(port, path);
      });
    }
  }

  void checkClassReference() {
    const std::string path = "CppClassReference";
    const std::optional<qvArray> value = reader_.value(mapping_, path, path);
    const mi::Handle* reference = value ? reader_.soleObject(*value, path) : nullptr;
    if (!reference) return;
    const std::string namePath = memberPath(path, "ClassName");
    // The name is kept even when it has a fault. An empty one is not reported, and it turns off
    // the comparison with function names in checkCodeFunctionNamesAreUnique.
    if (const auto name = reader_.text(*reference, "ClassName", namePath)) {
      className_ = *name;
      if (!name->empty()) reportFault(namePath, cppnames::identifierFault(*name));
    }
    // No test for empty text is needed as for the class name: namespaceFault accepts it as the
    // global namespace.
    const std::string namespacePath = memberPath(path, "ClassNamespace");
    if (const auto space = reader_.text(*reference, "ClassNamespace", namespacePath))
      reportFault(namespacePath, cppnames::namespaceFault(*space));
  }

  // An entry point's text is a code function name, or a prototype (a text with "(") whose
  // arguments name root ports.
  void checkEntryPoint(const mi::Handle& entry, const std::string& path) {
    const std::string at = memberPath(path, "Prototype");
    const std::optional<std::string> text = reader_.text(entry, "Prototype", at);
    if (!text || text->empty()) return;
    // "step" is noted as a name and finished with, while "y = step(u)" goes on to be parsed and
    // has its arguments matched with root ports.
    if (text->find('(') == std::string::npos) {
      noteCodeFunctionName(*text, at);
      return;
    }
    const std::optional<Prototype> parsed = parsePrototype(*text, at);
    if (!parsed) return;
    for (std::size_t i = 0; i < parsed->arguments.size(); ++i) {
      const Argument& argument = parsed->arguments[i];
      // The lambda returns the port's address because resolvePort yields a reference. When a name
      // resolves to no port the result is empty and only this argument is skipped, so one run can
      // report several bad arguments.
      const auto port = reader_.attempt(
          at, [&] { return &prototype::resolvePort(model_, argument.name, parsed->text); });
      if (!port) continue;
      const bool isOutport = (*port)->getType() == VN_BLOCK_OUTPORT;
      // In "y = step(u)" the argument y has index 0 and is returned, so it must be an Outport. An
      // Outport inside the parentheses must instead pass carriesOutput. An Inport there has no
      // direction to check.
      if (isReturned(*parsed, i) && !isOutport) {
        reader_.report(at, fault("ReturnedValueNotAnOutport", {parsed->text, argument.name}));
      } else if (!isReturned(*parsed, i) && isOutport && !carriesOutput(argument)) {
        reader_.report(at, fault("OutputByValue", {parsed->text, argument.name}));
      }
    }
  }

  // A function block's prototype: its arguments are the function's, each once, and its outputs
  // can reach the caller.
  void checkVantorFunction(const mi::Handle& entry, const std::string& path) {
    const std::string functionPath = memberPath(path, "VantorFunctionName");
    const std::optional<std::string> function =
        reader_.text(entry, "VantorFunctionName", functionPath);
    if (!function) return;
    const VNBlock* definition = functionDefinition(*function);
    // Checking continues after this report: the prototype is still parsed, its function name noted
    // and its argument names checked. Only the comparison with the function's own arguments needs
    // a definition.
    if (!definition) reader_.report(functionPath, fault("NoSuchFunction", {*function}));

    const std::string mappedToPath = memberPath(path, "MappedTo");
    const std::optional<qvArray> mappedTo = reader_.value(entry, "MappedTo", mappedToPath);
    const mi::Handle* held = mappedTo ? reader_.soleObject(*mappedTo, mappedToPath) : nullptr;
    // Without a MappedTo object, or with an empty prototype in it, there is nothing to compare,
    // and no function name is noted for this entry.
    if (!held) return;
    const std::string at = memberPath(mappedToPath, "Prototype");
    const std::optional<std::string> text = reader_.text(*held, "Prototype", at);
    if (!text || text->empty()) return;
    const std::optional<Prototype> parsed = parsePrototype(*text, at);
    if (!parsed) return;
    if (definition) checkFunctionArguments(*parsed, definition->spec(), *function, at);
  }

  // Works in two passes: first each prototype argument is looked up in the function, then each
  // function argument in the prototype. With inputs u1 and u2 and output y, "y = f(u1, x)" gives
  // ArgumentNotAFunctionArgument for x and FunctionArgumentMissing for u2.
  void checkFunctionArguments(const Prototype& parsed, const VNBlockSpec& spec,
                              const std::string& function, const std::string& at) {
    const std::set<std::string> inputs(spec.inputArguments.begin(), spec.inputArguments.end());
    const std::set<std::string> outputs(spec.outputArguments.begin(), spec.outputArguments.end());
    std::set<std::string> named;
    for (std::size_t i = 0; i < parsed.arguments.size(); ++i) {
      const Argument& argument = parsed.arguments[i];
      // Recorded before the checks, so an argument that is present but wrongly used is not
      // reported as missing as well.
      named.insert(argument.name);
      // A name that is both input and output counts as an output here. It may therefore be the
      // returned value, but passing it by value is a fault.
      const bool isOutput = outputs.contains(argument.name);
      if (!isOutput && !inputs.contains(argument.name)) {
        reader_.report(
            at, Diagnostic::create("tessaldictionary:mapping", "ArgumentNotAFunctionArgument",
                                   {argument.name, parsed.text, function}));
      } else if (isReturned(parsed, i) && !isOutput) {
        reader_.report(
            at, fault("ReturnedValueNotAFunctionOutput", {parsed.text, argument.name, function}));
      } else if (!isReturned(parsed, i) && isOutput && !carriesOutput(argument)) {
        reader_.report(at, fault("OutputByValue", {parsed.text, argument.name}));
      }
    }
    // The insert is both the test and the record: it succeeds only for a name that the prototype
    // has not used and that no earlier turn of this loop has reported.
    for (const auto* arguments : {&spec.inputArguments, &spec.outputArguments}) {
      for (const std::string& name : *arguments) {
        // An argument that is input and output is missing once.
        if (named.insert(name).second)
          reader_.report(at, fault("FunctionArgumentMissing", {parsed.text, name, function}));
      }
    }
  }

  // A prototype that parses, with its function name noted and its arguments named well.
  std::optional<Prototype> parsePrototype(const std::string& text, const std::string& at) {
    // A text that does not parse gives an empty result, and callers stop there. Faulty names don't
    // empty it, so the callers' checks of ports and arguments still run on such a prototype.
    std::optional<Prototype> parsed = reader_.attempt(at, [&] { return prototype::parse(text); });
    if (parsed) {
      if (!parsed->name.empty()) noteCodeFunctionName(parsed->name, at);
      checkArgumentNames(*parsed, at);
    }
    return parsed;
  }

  // Every argument is named once, by a name C++ takes for a parameter.
  void checkArgumentNames(const Prototype& parsed, const std::string& at) {
    // Two sets keep the reports to one per name. In "f(a, a, a)" the first a has its spelling
    // checked, the second is reported as ArgumentTwice, and the third finds itself in `repeated`
    // and is passed over.
    std::set<std::string> seen, repeated;
    for (const Argument& argument : parsed.arguments) {
      if (!seen.insert(argument.name).second) {
        if (repeated.insert(argument.name).second)
          reader_.report(at, fault("ArgumentTwice", {parsed.text, argument.name}));
        continue;
      }
      reportFault(at, cppnames::identifierFault(argument.name));
    }
  }

  // Relies on the parser listing the returned value as argument 0. In "y = f(u1, u2)" index 0 is
  // y; in "f(u1, *y)" the output is empty, so no argument is returned, not even index 0.
  static bool isReturned(const Prototype& parsed, std::size_t index) {
    return index == 0 && !parsed.output.empty();
  }

  // The block whose arguments describe a function: its function block in this model, else the
  // first block that calls it (a function of another model).
  const VNBlock* functionDefinition(const std::string& function) const {
    // The model is searched by UTF-16 names, while the mapping's texts and the prototypes are
    // UTF-8.
    const std::u16string name = utf8ToUtf16(function);
    if (const VNBlock* block = model_.findFunctionBlock(name)) return block;
    const std::vector<VNBlock*> users = model_.blocksWithFunction(name);
    return users.empty() ? nullptr : users.front();
  }

  // A name is either reported or stored, not both, so a name that is already faulty doesn't also
  // show up as a duplicate or as a clash with the class.
  void noteCodeFunctionName(const std::string& name, const std::string& at) {
    const std::optional<Diagnostic> problem = cppnames::functionNameFault(name);
    if (problem) {
      reader_.report(at, *problem);
    } else {
      codeFunctionNames_.push_back({name, at});
    }
  }

  void checkCodeFunctionNamesAreUnique() {
    // Maps each name to the path of its first use. emplace leaves an existing entry alone, so if
    // "step" stands at paths A, B and C, the reports are at B and C and both name A.
    std::map<std::string, std::string, std::less<>> firstUse;
    for (const auto& [name, path] : codeFunctionNames_) {
      if (!className_.empty() && name == className_)
        reader_.report(path, fault("FunctionNamedLikeClass", {name}));
      const auto [first, isNew] = firstUse.emplace(name, path);
      if (!isNew) reader_.report(path, fault("FunctionNameTwice", {name, first->second}));
    }
  }

  // A port customised as a POSIX queue or a DDS reader or writer holds the settings it needs.
  // Paths of a port's members are made only when a problem is found: ports are many.
  void checkMessagePort(const mi::Handle& port, const std::string& path) {
    const std::optional<std::string> kind =
        reader_.text(port, "MessageCustomizationKind", {path, "MessageCustomizationKind"});
    // A kind other than the two below, or one that could not be read, puts no demands on the port.
    if (!kind) return;
    if (*kind == "POSIX Message") {
      withCustomization(port, path, *kind, "Vantor.CppModelMapping.PosixMessage",
                        [this](const mi::Handle& posix, const std::string& portPath) {
                          checkPosixMessage(posix, portPath);
                        });
    } else if (*kind == "DDS Message") {
      withCustomization(port, path, *kind, "Vantor.CppModelMapping.DDSMessage",
                        [this](const mi::Handle& dds, const std::string& portPath) {
                          checkDDSMessage(dds, portPath);
                        });
    }
  }

  // Calls `check` only when the port holds exactly one customization object of class `className`.
  // It passes the port's path, not the customization's, since the checks build their members'
  // paths from it.
  template <class Check>
  void withCustomization(const mi::Handle& port, const std::string& path, const std::string& kind,
                         const std::string& className, Check check) {
    const PathOf at(path, kCustomization);
    const std::optional<qvArray> value = reader_.value(port, kCustomization, at);
    if (!value) return;
    const mi::Handle* customization = reader_.soleObject(*value, at);
    if (!customization) {
      // NoCustomization is for an empty value only. A value that holds something, but no sole
      // object, ends the check without this report.
      if (value->isEmpty()) reader_.report(at, fault("NoCustomization", {kind}));
      return;
    }
    // Has three outcomes: no answer ends the check quietly, false is reported with the class
    // actually found, and true lets the settings be checked.
    const std::optional<bool> fits = reader_.isOfClass(*customization, className, at);
    if (!fits) return;
    if (!*fits) {
      reader_.report(
          at, fault("WrongCustomization", {kind, customization->getFullyQualifiedObexTypeName()}));
      return;
    }
    check(*customization, path);
  }

  void checkPosixMessage(const mi::Handle& posix, const std::string& port) {
    const PathOf queuePath(port, kCustomization, "QueueName");
    const std::optional<std::string> queue = reader_.text(posix, "QueueName", queuePath);
    if (queue && queue->empty()) reader_.report(queuePath, fault("EmptyQueueName", {}));
    const PathOf countPath(port, kCustomization, "MaxMsgNum");
    const std::optional<double> count = reader_.number(posix, "MaxMsgNum", countPath);
    // A count of 1 passes and 0 is reported. A count that could not be read is not judged here.
    if (count && *count < 1) reader_.report(countPath, fault("NoRoomInQueue", {}));
  }

  void checkDDSMessage(const mi::Handle& dds, const std::string& port) {
    const std::optional<std::string> mode =
        reader_.text(dds, "ConfigurationMode", {port, kCustomization, "ConfigurationMode"});
    // An empty optional differs from any text, so an unreadable mode returns here just as another
    // mode does. The tag is required only in XML tag mode.
    if (mode != "Use XML Tag") return;
    const PathOf tagPath(port, kCustomization, "ReaderWriterPath");
    const std::optional<std::string> tag = reader_.text(dds, "ReaderWriterPath", tagPath);
    if (tag && tag->empty()) reader_.report(tagPath, fault("EmptyXmlTag", {}));
  }

  void reportFault(const std::string& path, const std::optional<Diagnostic>& problem) {
    if (problem) reader_.report(path, *problem);
  }

  // Both references are borrowed: the model and the mapping must outlive this object, which
  // validateCppMapping ensures by using it within one expression.
  const VNRootBD& model_;
  const mi::Handle& mapping_;
  // Must be declared before reader_, which is initialised with it and adds its reports to it.
  // Members are constructed in order of declaration.
  std::vector<ReadProblem> problems_;
  MappingReader reader_{problems_};
  std::string className_;
  std::vector<CodeFunctionName> codeFunctionNames_;
};

}  // namespace

std::vector<Problem> validateCppMapping(const VNRootBD& model) {
  const ModelMapping* mapping = model.getMappingManager().getActiveModelMapping(kMappingKey);
  // A model with no active C++ mapping has no problems, so the script function answers true with
  // an empty message.
  if (!mapping) return {};
  return CppMappingRules(model, *mapping).run();
}

}  // namespace vn::validation

namespace vn::detail {

void registerValidationFunctions(ScriptFunctionTable& table) {
  using validation::kRunCppValidation;
  // (model handle, stage) -> (true when the mapping passes, one line per problem)
  table[kRunCppValidation] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kRunCppValidation, args, 2);
    const VNRootBD& model = modelArgument(kRunCppValidation, args[0]);
    textArgument(args[1]);  // every stage has the same rules, but it is a text
    const std::vector<validation::Problem> problems = validation::validateCppMapping(model);
    // Line breaks go between problems, not after the last: two problems give "first\nsecond", and
    // none leave the text empty.
    std::string message;
    for (const validation::Problem& problem : problems)
      message += (message.empty() ? "" : "\n") + problem.line();
    return std::vector{qvArray::logical(problems.empty()),
                       qvArray::text(std::string_view(message))};
  };
}

}  // namespace vn::detail
