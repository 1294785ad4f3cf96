// "tessal.mapping.internal.StepFunctionMapping.getModelCPPArgsClass",
// ".getPrototypeFromGXLFcnClass" and "tessal.mapping.internal.syncPortsForCppMapping": the
// argument list of a "ModelCPPArgsClass" object and the step prototype (docs/legacy-functions.md).
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/legacy.hpp"
#include "vantor/model.hpp"
#include "vantor/prototype.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

using prototype::Argument;
using prototype::Prototype;

constexpr const char* kArgsClassFunction =
    "tessal.mapping.internal.StepFunctionMapping.getModelCPPArgsClass";
constexpr const char* kPrototypeFunction =
    "tessal.mapping.internal.StepFunctionMapping.getPrototypeFromGXLFcnClass";
constexpr const char* kSyncFunction = "tessal.mapping.internal.syncPortsForCppMapping";

[[noreturn]] void raise(const char* catalog, const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(catalog, key, std::move(args)));
}

// The grammar allows only ASCII, so a byte offset is a column less one.
std::string columnOf(const Argument& argument) { return std::to_string(argument.place.begin + 1); }

// A returned value must be an Outport, and an Outport passed in the list must be writable:
// the object could not describe anything else.
void checkDirection(const Prototype& parsed, const Argument& argument, const VNBlock& port,
                    bool returned) {
  const bool outport = port.getType() == VN_BLOCK_OUTPORT;
  const std::vector<std::string> args = {parsed.text, argument.name, utf16ToUtf8(port.getName()),
                                         columnOf(argument)};
  if (returned && !outport) raise("tessaldictionary:mapping", "ReturnedValueNotAnOutport", args);
  if (!returned && outport && argument.category == "Value")
    raise("tessaldictionary:mapping", "OutportPassedByValue", args);
}

std::vector<LegacyArgument> argumentsOf(const VNRootBD& model, const Prototype& parsed) {
  std::vector<LegacyArgument> arguments;
  for (std::size_t i = 0; i < parsed.arguments.size(); ++i) {
    const Argument& argument = parsed.arguments[i];
    const VNBlock& port = prototype::resolvePort(model, argument.name, parsed.text);
    checkDirection(parsed, argument, port, i == 0 && !parsed.output.empty());
    arguments.push_back({argument.name, utf16ToUtf8(port.getName()), argument.category,
                         argument.qualifier, port.getType() == VN_BLOCK_OUTPORT});
  }
  return arguments;
}

UDInterface& legacyArgument(std::string_view function, const qvArray& value) {
  auto* object = dynamic_cast<UDInterface*>(&scalarObject(value));
  if (!object)
    raise("vantor:legacy", "NotALegacyObject", {std::string(function), value.objectClass()});
  return *object;
}

// The root data ports, Inports before Outports, each by port number.
std::vector<const VNBlock*> dataPortsInPortOrder(const VNRootBD& model) {
  std::vector<const VNBlock*> ports;
  for (const auto& block : model.blocks()) {
    const bool port = block->getType() == VN_BLOCK_INPORT || block->getType() == VN_BLOCK_OUTPORT;
    if (port && !block->isRootFunctionCallInport()) ports.push_back(block.get());
  }
  std::ranges::stable_sort(ports, [](const VNBlock* a, const VNBlock* b) {
    const bool aOut = a->getType() == VN_BLOCK_OUTPORT, bOut = b->getType() == VN_BLOCK_OUTPORT;
    return aOut != bOut ? bOut : a->getPortNumber() < b->getPortNumber();
  });
  return ports;
}

// An Inport's argument is passed by value, an Outport's through a pointer, as the step
// function's edits write them.
LegacyArgument argumentForPort(const VNBlock& port) {
  const bool outport = port.getType() == VN_BLOCK_OUTPORT;
  std::string name = prototype::normalizedName(utf16ToUtf8(port.getName()));
  if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
    raise("tessaldictionary:mapping", "PortNotNameable", {utf16ToUtf8(port.getFullPath()), name});
  return {std::move(name), utf16ToUtf8(port.getName()), outport ? "Pointer" : "Value", "none",
          outport};
}

// Keeps the arguments that still name a root port (with that port's name now), then appends one
// for each data port that no argument names.
std::vector<LegacyArgument> syncedArguments(const VNRootBD& model,
                                            const std::vector<LegacyArgument>& arguments) {
  std::vector<LegacyArgument> synced;
  std::set<std::string, std::less<>> named;
  for (const LegacyArgument& argument : arguments) {
    const VNBlock* port = prototype::findPort(model, argument.argName);
    if (!port) continue;
    synced.push_back(argument);
    synced.back().portName = utf16ToUtf8(port->getName());
    named.insert(argument.argName);
  }
  for (const VNBlock* port : dataPortsInPortOrder(model)) {
    LegacyArgument argument = argumentForPort(*port);
    if (named.insert(argument.argName).second) synced.push_back(std::move(argument));
  }
  return synced;
}

void syncPorts(UDInterface& object) {
  const VNRootBD* model = object.getModel();
  if (!model) raise("vantor:legacy", "NoModel", {object.getFullyQualifiedObexTypeName()});
  object.setArguments(syncedArguments(*model, object.getArguments()));
}

}  // namespace

void registerLegacyArgumentFunctions(ScriptFunctionTable& table) {
  // (step prototype, init name, model) -> a new "ModelCPPArgsClass" object owned by the script
  table[kArgsClassFunction] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kArgsClassFunction, args, 3);
    const VNRootBD& model = modelArgument(kArgsClassFunction, args[2]);
    const Prototype parsed = prototype::parse(textArgument(args[0]));
    std::unique_ptr<UDInterface> object = UDInterface::create(UDInterface::kArgsClass);
    object->setArguments(argumentsOf(model, parsed));
    if (!parsed.name.empty()) object->setProperty("FunctionName", parsed.name);
    object->setProperty("InitFunctionName", textArgument(args[1]));
    object->setModelHandle(model.getHandle());
    return std::vector{vn::mi::Handle::constructInM(object.release())};
  };
  // (object, model) -> the step prototype the object describes
  table[kPrototypeFunction] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kPrototypeFunction, args, 2);
    modelArgument(kPrototypeFunction, args[1]);
    return std::vector{qvArray::text(legacyArgument(kPrototypeFunction, args[0]).prototypeText())};
  };
  // (object, or []) -> nothing; an argument list follows the root ports, other objects stay
  table[kSyncFunction] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kSyncFunction, args, 1);
    if (args[0].isEmpty()) return std::vector<qvArray>{};
    UDInterface& object = legacyArgument(kSyncFunction, args[0]);
    if (DAUtils::checkIsa(&object, UDInterface::kPackage, UDInterface::kArgsClass))
      syncPorts(object);
    return std::vector<qvArray>{};
  };
}

}  // namespace vn::detail
