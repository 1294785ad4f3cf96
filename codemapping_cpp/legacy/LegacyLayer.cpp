#include "legacy/LegacyLayer.hpp"

#include "legacy/LegacyMigration.hpp"
#include "legacy/LegacyNames.hpp"

namespace codemapping_cpp {

LegacyLayer& LegacyLayer::instance() {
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
  LegacyNames::getPrototypefromLegacy(modelHandle, prototype);
}

std::optional<vn::Diagnostic> LegacyLayer::getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                           qvArray* result) {
  return LegacyNames::getInitilzerNameFromGXLFcnClass(modelHandle, result);
}

void LegacyLayer::migrateAndDeleteFPC(CppModelMapping& mapping) {
  LegacyMigration::migrateAndDeleteFPC(mapping);
}

void LegacyLayer::deleteFPC(CppModelMapping& mapping) { LegacyMigration::deleteFPC(mapping); }

}  // namespace codemapping_cpp
