// Script functions of the older function-prototype control objects.
#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/legacy.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

constexpr const char* kPrototypeFromLegacy =
    "tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy";
constexpr const char* kInitializeNameFromLegacy =
    "tessal.mapping.internal.StepFunctionMapping.getInitializeNameFromGXLFcnClass";

// The control object of the model a handle names; a model without one raises.
const UDInterface& legacyObjectOf(std::string_view function, const qvArray& handle) {
  VNRootBD& model = modelArgument(function, handle);
  const UDInterface* object = model.getGXLCPPFcnClass();
  if (!object)
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:legacy", "NoLegacyObject", {utf16ToUtf8(model.getName())}));
  return *object;
}

// GXL.<Class>() or GXL.<Class>(stepName, model): a new object owned by the script.
ScriptFunction constructor(const char* shortName) {
  const std::string function = std::string(UDInterface::kPackage) + "." + shortName;
  return [function, shortName](int, const std::vector<qvArray>& args) {
    checkArgumentCount(function, args, {0, 2});
    std::unique_ptr<UDInterface> object = UDInterface::create(shortName);
    if (!args.empty()) {
      object->setModelHandle(modelArgument(function, args[1]).getHandle());
      if (const std::string name = args[0].toUtf8(); !name.empty())
        object->setProperty("FunctionName", name);
    }
    return std::vector{vn::mi::Handle::constructInM(object.release())};
  };
}

}  // namespace

void registerLegacyFunctions(ScriptFunctionTable& table) {
  for (const char* shortName :
       {UDInterface::kDefaultClass, UDInterface::kArgsClass, UDInterface::kVoidClass})
    table[std::string(UDInterface::kPackage) + "." + shortName] = constructor(shortName);

  // (model) -> the step prototype the model's control object describes.
  table[kPrototypeFromLegacy] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kPrototypeFromLegacy, args, {1});
    return std::vector{
        qvArray::text(legacyObjectOf(kPrototypeFromLegacy, args[0]).prototypeText())};
  };

  // (model) -> the initialize function's name: the object's, else "<model>_initialize".
  table[kInitializeNameFromLegacy] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kInitializeNameFromLegacy, args, {1});
    const UDInterface& object = legacyObjectOf(kInitializeNameFromLegacy, args[0]);
    const std::string& name = object.getProperty("InitFunctionName");
    const VNRootBD& model = *object.getAttachedModel();
    return std::vector{
        qvArray::text(name.empty() ? utf16ToUtf8(model.getName()) + "_initialize" : name)};
  };
}

}  // namespace vn::detail
