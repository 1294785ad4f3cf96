/*
 * Passes each legacy hook on to a static helper: names are read by LegacyNames, the legacy object
 * is taken over or deleted by LegacyMigration, and the remaining calls go to StepPrototypeUpkeep.
 * The layer adds no state or checks, so errors and side effects are those of the helpers.
 */
#include "legacy/LegacyLayer.hpp"

#include "legacy/LegacyMigration.hpp"
#include "legacy/LegacyNames.hpp"
#include "legacy/StepPrototypeUpkeep.hpp"

namespace codemapping_cpp {

LegacyLayer& LegacyLayer::instance() {
  // Built on the first call and shared by all later ones; the language makes this first
  // construction thread-safe.
  static LegacyLayer layer;
  return layer;
}

std::u16string LegacyLayer::populateStepPrototypeFromFPC(const CppModelMapping& mapping) {
  return LegacyNames::populateStepPrototypeFromFPC(mapping);
}

std::u16string LegacyLayer::populateInitializeNameFromFPC(const CppModelMapping& mapping) {
  return LegacyNames::populateInitializeNameFromFPC(mapping);
}

void LegacyLayer::getPrototypefromLegacy(double modelHandle, std::string& prototype) {
  // When the script raises, `prototype` keeps its former text, as it is assigned only after the
  // call.
  LegacyNames::getPrototypefromLegacy(modelHandle, prototype);
}

std::optional<vn::Diagnostic> LegacyLayer::getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                           qvArray* result) {
  return LegacyNames::getInitilzerNameFromGXLFcnClass(modelHandle, result);
}

void LegacyLayer::migrateAndDeleteFPC(CppModelMapping& mapping) {
  // Listeners that run during the migration may delete the mapping, so a caller has to check that
  // it still exists before using it again.
  LegacyMigration::migrateAndDeleteFPC(mapping);
}

void LegacyLayer::deleteFPC(CppModelMapping& mapping) { LegacyMigration::deleteFPC(mapping); }

void LegacyLayer::populateFPCData(CppModelMapping& mapping) {
  StepPrototypeUpkeep::populateFPCData(mapping);
}

void LegacyLayer::populateArgSpecData(CppModelMapping& mapping) {
  StepPrototypeUpkeep::populateArgSpecData(mapping);
}

void LegacyLayer::updateFPCMapping(CppModelMapping& mapping, VNBlock* port,
                                   const std::string& action) {
  StepPrototypeUpkeep::updateFPCMapping(mapping, port, action);
}

void LegacyLayer::validateFPC(CppModelMapping& mapping, const std::string& mode) {
  StepPrototypeUpkeep::validateFPC(mapping, mode);
}

}  // namespace codemapping_cpp
