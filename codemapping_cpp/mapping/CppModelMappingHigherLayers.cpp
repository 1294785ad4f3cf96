// Members of the model mapping whose work a higher layer does, reached through HigherLayers.
#include "mapping/CppModelMapping.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/LegacyHooks.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/SyncHooks.hpp"
#include "mapping/ValidationHooks.hpp"

namespace codemapping_cpp {

// The legacy hooks come back as a reference and are used without a check, while the sync hooks
// come as a pointer that may be null.
std::u16string CppModelMapping::populateStepPrototypeFromFPC() const {
  return HigherLayers::legacy().populateStepPrototypeFromFPC(*this);
}

std::u16string CppModelMapping::populateInitializeNameFromFPC() const {
  return HigherLayers::legacy().populateInitializeNameFromFPC(*this);
}

// Without a sync layer the request is dropped silently, so a caller cannot tell from this call
// whether the block was mapped.
void CppModelMapping::mapBlock(double blockHandle) {
  if (SyncHooks* sync = HigherLayers::sync()) sync->mapBlock(*this, blockHandle);
}

// A mapping that has no model is not validated, and nothing is reported about it.
void CppModelMapping::validateDefault(const std::string& stage) {
  if (VNRootBD* model = getModel()) HigherLayers::validation().runValidation(model, stage);
}

void CppModelMapping::unmapBlock(double blockHandle) {
  if (SyncHooks* sync = HigherLayers::sync()) sync->unmapBlock(*this, blockHandle);
}

void CppModelMapping::sync() { MappingUtils::runWholeModelPass(*this); }

void CppModelMapping::sync_VnFunctionAndCallers() {
  if (SyncHooks* sync = HigherLayers::sync()) sync->sync_VnFunctionAndCallers(*this);
}

// Does nothing when no sync layer is present, as with mapBlock and unmapBlock.
void CppModelMapping::syncCompile() {
  if (SyncHooks* sync = HigherLayers::sync()) sync->syncCompile(*this);
}

void CppModelMapping::populateCImplementations() { MappingUtils::populateCImplementations(this); }

void CppModelMapping::populateFPCData() { HigherLayers::legacy().populateFPCData(*this); }

void CppModelMapping::populateArgSpecData() { HigherLayers::legacy().populateArgSpecData(*this); }

void CppModelMapping::updateFPCMapping(VNBlock* port, const std::string& action) {
  HigherLayers::legacy().updateFPCMapping(*this, port, action);
}

void CppModelMapping::validateFPC(const std::string& mode) {
  HigherLayers::legacy().validateFPC(*this, mode);
}

}  // namespace codemapping_cpp
