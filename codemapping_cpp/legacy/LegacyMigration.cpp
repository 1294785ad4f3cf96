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
  // The new step mapping for an empty output list, named by the factory; else the name that
  // the factory gives a step mapping, for the list's first mapping.
  std::unique_ptr<PeriodicFunctionMapping> newStep;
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
  if (mapping.getOutputFcnsVecMutable().empty())
    settings.newStep.reset(CppModelMappingFactory().makeStepFcn(&mapping, 0, true, false));
  else
    settings.stepPrototype = mapping.populateStepPrototypeFromFPC();
  return settings;
}

void applyStep(CppModelMapping& mapping, LegacySettings& settings) {
  const std::u16string& methodName = settings.stepMethodName;
  if (settings.newStep) {
    settings.newStep->setLegacyPrototype(true);
    if (!methodName.empty()) settings.newStep->setCodeFunctionName(methodName);
    mapping.getOutputFcnsVecMutable().append(std::move(settings.newStep));
    return;
  }
  // A listener of the class reference's events may have emptied the list meanwhile.
  PeriodicFunctionMapping* first = mapping.getOutputFcnsVecMutable().front();
  if (!first) return;
  first->setLegacyPrototype(true);
  const std::u16string& name = methodName.empty() ? settings.stepPrototype : methodName;
  if (!name.empty()) first->setCodeFunctionName(name);
}

}  // namespace

void LegacyMigration::migrateAndDeleteFPC(CppModelMapping& mapping) {
  UDInterface* object = legacyObjectToTake(mapping);
  if (!object) return;
  LegacySettings settings = readSettings(mapping, *object);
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
