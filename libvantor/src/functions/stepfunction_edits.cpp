// "tessal.mapping.internal.StepFunctionMapping.addPortToMapping", ".removePortFromMapping",
// ".updateMapping" and ".syncPrototypeForCppCodeGen": edits of the step function's arguments
// (docs/prototype-functions.md).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/edits.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/prototype.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

using prototype::Argument;
using prototype::Prototype;

constexpr const char* kFamily = "tessal.mapping.internal.StepFunctionMapping.";
constexpr const char* kMappingKey = "CppModelMapping";
// The prototype of a model whose mapping has no step function yet.
constexpr const char* kDefaultStep = "step()";

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("tessaldictionary:mapping", key, std::move(args)));
}

bool isPort(const VNBlock& block) {
  return block.isRootLevel() &&
         (block.getType() == VN_BLOCK_INPORT || block.getType() == VN_BLOCK_OUTPORT);
}

// The root port of a loaded model at a full block path ("model/In1"). Models opened twice share
// their name: the port is that of the oldest of them with a root port at the path, and a path
// that none of them has a block at raises the oldest one's diagnostic.
const VNBlock& rootPortAt(const std::string& path) {
  const std::u16string wide = utf8ToUtf16(path);
  const std::u16string_view name = std::u16string_view(wide).substr(0, wide.find(u'/'));
  std::optional<Diagnostic> noBlock;
  bool blockThere = false;
  for (const VNRootBD* model : loadedRootBDs()) {
    if (model->getName() != name) continue;
    try {
      const VNBlock& block = edit::blockAtPath(*model, wide);
      if (isPort(block)) return block;
      blockThere = true;
    } catch (const IException& error) {
      if (!noBlock) noBlock = error.diagnostic();
    }
  }
  if (noBlock && !blockThere) vnsvThrowIExceptionFromDiagnostic(*noBlock);
  raise("NotARootPort", {path});
}

// The name an argument gives a port: its block name reduced to identifier characters.
std::string argumentNameOf(const VNBlock& port) {
  std::string name = prototype::normalizedName(utf16ToUtf8(port.getName()));
  if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
    raise("PortNotNameable", {utf16ToUtf8(port.getFullPath()), name});
  return name;
}

// An inport is passed by value, an outport through a pointer.
std::string argumentFor(const VNBlock& port) {
  return (port.getType() == VN_BLOCK_OUTPORT ? "*" : "") + argumentNameOf(port);
}

bool hasArgumentNamed(const Prototype& parsed, const std::string& name) {
  for (const Argument& argument : parsed.arguments)
    if (argument.name == name) return true;
  return false;
}

std::string_view textOf(const Prototype& parsed, const prototype::TextPlace& place) {
  return std::string_view(parsed.text).substr(place.begin, place.end - place.begin);
}

// The arguments inside the parentheses, without the output.
std::vector<const Argument*> listedArguments(const Prototype& parsed) {
  std::vector<const Argument*> listed;
  for (std::size_t i = parsed.output.empty() ? 0 : 1; i < parsed.arguments.size(); ++i)
    listed.push_back(&parsed.arguments[i]);
  return listed;
}

// The text with `arguments` appended to its argument list; the rest of it as it was.
std::string withArguments(const Prototype& parsed, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return parsed.text;
  const std::vector<const Argument*> listed = listedArguments(parsed);
  const std::size_t at = listed.empty() ? parsed.parentheses.begin + 1 : listed.back()->place.end;
  std::string added;
  for (const std::string& argument : arguments)
    added += (added.empty() && listed.empty() ? "" : ", ") + argument;
  return parsed.text.substr(0, at) + added + parsed.text.substr(at);
}

// The text with only the arguments (and output) that `keep` accepts; the very text when it
// accepts them all.
template <class Keep>
std::string keepingArguments(const Prototype& parsed, Keep keep) {
  bool dropped = false;
  std::string head = parsed.text.substr(0, parsed.parentheses.begin + 1);
  if (!parsed.output.empty() && !keep(parsed.arguments.front())) {
    head.erase(parsed.arguments.front().place.begin,
               parsed.arguments.front().place.end - parsed.arguments.front().place.begin);
    dropped = true;
  }
  std::string kept;
  for (const Argument* argument : listedArguments(parsed)) {
    if (!keep(*argument)) {
      dropped = true;
      continue;
    }
    kept += (kept.empty() ? "" : ", ") + std::string(textOf(parsed, argument->place));
  }
  if (!dropped) return parsed.text;
  return head + kept + parsed.text.substr(parsed.parentheses.end - 1);
}

std::string withoutUnresolved(const VNRootBD& model, const Prototype& parsed) {
  return keepingArguments(parsed, [&model](const Argument& argument) {
    return prototype::findPort(model, argument.name) != nullptr;
  });
}

// The step function's code function text in the model's C++ mapping, read through its class
// as any script reads it; the default step prototype when it has no step function.
std::string stepTextOf(const VNRootBD& model) {
  const ModelMapping* mapping = model.getMappingManager().getActiveModelMapping(kMappingKey);
  const mi::PropInfo* outputs =
      mapping ? mapping->getClass().findProperty("OutputFunctionMappings") : nullptr;
  const qvArray functions = outputs ? outputs->getter(*mapping) : qvArray();
  if (functions.type() != qvArray::Type::Object || functions.isEmpty()) return kDefaultStep;
  const mi::Handle& step = functions.objectAt(0);
  const mi::PropInfo* text = step.getClass().findProperty("Prototype");
  return text ? text->getter(step).toUtf8() : kDefaultStep;
}

// Every root data port's argument, inports first, each in graphical order; a name already
// taken, by the prototype or an earlier port, is left out.
std::vector<std::string> portArguments(const VNRootBD& model, const Prototype& parsed) {
  std::vector<std::string> arguments, names;
  for (const std::int32_t type : {VN_BLOCK_INPORT, VN_BLOCK_OUTPORT}) {
    for (const auto& block : model.blocks()) {
      if (block->getType() != type || block->isRootFunctionCallInport()) continue;
      const std::string name = argumentNameOf(*block);
      if (hasArgumentNamed(parsed, name) || std::ranges::find(names, name) != names.end()) continue;
      names.push_back(name);
      arguments.push_back(argumentFor(*block));
    }
  }
  return arguments;
}

// A code function name that is no prototype stands for the default step signature and stays;
// a prototype keeps the arguments that name root ports, and one left without any takes every
// port.
std::string prototypeForCodeGeneration(const VNRootBD& model) {
  const std::string text = stepTextOf(model);
  if (!prototype::findFunctionName(text)) return text;
  const Prototype parsed = prototype::parse(withoutUnresolved(model, prototype::parse(text)));
  return parsed.arguments.empty() ? withArguments(parsed, portArguments(model, parsed))
                                  : parsed.text;
}

std::string name(const char* edit) { return std::string(kFamily) + edit; }

}  // namespace

void registerStepFunctionEdits(ScriptFunctionTable& table) {
  // (prototype, block path) -> the prototype with the port's argument appended
  table[name("addPortToMapping")] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(name("addPortToMapping"), args, 2);
    const Prototype parsed = prototype::parse(textArgument(args[0]));
    const VNBlock& port = rootPortAt(textArgument(args[1]));
    const bool present = hasArgumentNamed(parsed, argumentNameOf(port));
    return std::vector{qvArray::text(
        std::string_view(present ? parsed.text : withArguments(parsed, {argumentFor(port)})))};
  };
  // (prototype, block path) -> the prototype without the argument or output naming the port
  table[name("removePortFromMapping")] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(name("removePortFromMapping"), args, 2);
    const Prototype parsed = prototype::parse(textArgument(args[0]));
    const std::string port = argumentNameOf(rootPortAt(textArgument(args[1])));
    return std::vector{qvArray::text(std::string_view(keepingArguments(
        parsed, [&port](const Argument& argument) { return argument.name != port; })))};
  };
  // (model, prototype) -> the prototype without the arguments that name no root port
  table[name("updateMapping")] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(name("updateMapping"), args, 2);
    const VNRootBD& model = modelArgument(name("updateMapping"), args[0]);
    const Prototype parsed = prototype::parse(textArgument(args[1]));
    return std::vector{qvArray::text(std::string_view(withoutUnresolved(model, parsed)))};
  };
  // (model) -> the step prototype for code generation
  table[name("syncPrototypeForCppCodeGen")] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(name("syncPrototypeForCppCodeGen"), args, 1);
    const VNRootBD& model = modelArgument(name("syncPrototypeForCppCodeGen"), args[0]);
    return std::vector{qvArray::text(std::string_view(prototypeForCodeGeneration(model)))};
  };
}

}  // namespace vn::detail
