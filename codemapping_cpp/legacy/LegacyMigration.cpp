#include "legacy/LegacyMigration.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>
#include <vantor/model.hpp>

#include "host/ScriptCalls.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

constexpr std::array kLegacyClasses = {UDInterface::kArgsClass, UDInterface::kDefaultClass,
                                       UDInterface::kVoidClass};

// The model's legacy object when the migration and the deletion act on it, else null.
UDInterface* legacyObjectToTake(const CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  if (!model || !VNRootBDAPI::getIsKVBTarget(*model)) return nullptr;
  UDInterface* object = model->getGXLCPPFcnClass();
  if (!object || !VNRootBDAPI::getIsCPPClassGenMode(*model)) return nullptr;
  for (const char* className : kLegacyClasses)
    if (DAUtils::checkIsa(object, UDInterface::kPackage, className)) return object;
  return nullptr;
}

std::u16string textFromMethod(const qvArray& object, const char* method) {
  const std::vector<qvArray> outputs = vn::mi::callMethod(method, {object});
  return outputs.empty() ? std::u16string() : ScriptCalls::wideTextResult(outputs.front());
}

// Everything the migration takes from the object and the legacy step prototype.
struct LegacySettings {
  std::u16string className;
  std::u16string classNamespace;
  std::u16string stepMethodName;  // only of a default or void step function; may be empty
  // The name the factory gives a step function while the object is attached.
  std::u16string stepPrototype;
};

LegacySettings readSettings(CppModelMapping& mapping, UDInterface& object) {
  LegacySettings settings;
  {
    const qvArray value = object.toM();
    settings.className = textFromMethod(value, "getClassName");
    settings.classNamespace = textFromMethod(value, "getNamespace");
    if (object.getClassName() != UDInterface::kArgsClass)
      settings.stepMethodName = textFromMethod(value, "getStepMethodName");
  }
  settings.stepPrototype = mapping.populateStepPrototypeFromFPC();
  return settings;
}

// The step function the factory makes for the migration, from the prototype read before: made,
// named, flagged and listed, and only then renamed by the step method name.
void listNewStep(CppModelMapping& mapping, const LegacySettings& settings) {
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  std::unique_ptr<PeriodicFunctionMapping> made(
      CppModelMappingFactory().makePeriodicFcn(&mapping, 0, true, "Step"));
  made->setCodeFunctionName(settings.stepPrototype);
  if (!alive) return;
  made->setLegacyPrototype(true);
  const vn::mi::WeakRef<PeriodicFunctionMapping> step(made.get());
  mapping.getOutputFcnsVecMutable().append(std::move(made));
  if (step && !settings.stepMethodName.empty()) step->setCodeFunctionName(settings.stepMethodName);
}

void applyStep(CppModelMapping& mapping, const LegacySettings& settings) {
  PeriodicFunctionMapping* first = mapping.getOutputFcnsVecMutable().front();
  if (!first) {
    listNewStep(mapping, settings);
    return;
  }
  first->setLegacyPrototype(true);
  const std::u16string& methodName = settings.stepMethodName;
  const std::u16string& name = methodName.empty() ? settings.stepPrototype : methodName;
  if (!name.empty()) first->setCodeFunctionName(name);
}

}  // namespace

void LegacyMigration::migrateAndDeleteFPC(CppModelMapping& mapping) {
  UDInterface* object = legacyObjectToTake(mapping);
  if (!object) return;
  const LegacySettings settings = readSettings(mapping, *object);
  // Listeners of the changes below may change the mapping; one that deletes it ends this.
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  mapping.getCppClassReference()->setClassname(settings.className);
  if (alive) mapping.getCppClassReference()->setClassNamespace(settings.classNamespace);
  if (alive) applyStep(mapping, settings);
  if (alive) deleteFPC(mapping);
}

void LegacyMigration::deleteFPC(CppModelMapping& mapping) {
  if (!legacyObjectToTake(mapping)) return;
  mapping.getModel()->setGXLCPPFcnClass(nullptr);
}

}  // namespace codemapping_cpp
