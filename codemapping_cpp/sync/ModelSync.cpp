#include "sync/ModelSync.hpp"

#include <vantor/handle.hpp>
#include <vantor/model.hpp>

#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncLayer.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kSynced = "CppModelMappingSynced";
constexpr int kBothFunctionsAndCallers = -1;

}  // namespace

void ModelSync::sync(CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  if (!model || !VNRootBDAPI::getIsKVBTarget(*model)) return;
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  MappingUtils::migrateAndDeleteFPC(mapping);
  if (!alive) return;
  MappingServices::createInitializeFunctionIfMissing<EntryPointMapping>(&mapping);
  if (!alive) return;
  // One walk over the model serves the root ports and the functions.
  FunctionBlocksAndCallers functions(*model);
  MappingServices::sync<BlockMapping, CppModelMapping, EntryPointMapping>(&mapping, functions);
  if (!alive) return;
  SyncLayer::instance().populateTerminateFunction(mapping, 0);
  if (!alive) return;
  MappingServices::VnFcnAndCallerHelper<VantorFunctionMapping>(&mapping, kBothFunctionsAndCallers,
                                                               false, functions);
  MappingUtils::fireEvent(&mapping, kSynced);
}

void ModelSync::syncFunctionsAndCallers(CppModelMapping& mapping) {
  MappingServices::VnFcnAndCallerHelper<VantorFunctionMapping>(&mapping, kBothFunctionsAndCallers,
                                                               false);
}

}  // namespace codemapping_cpp
