#include "sync/ModelSync.hpp"

#include <vantor/handle.hpp>
#include <vantor/model.hpp>

#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/RootPorts.hpp"
#include "sync/SyncLayer.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kSynced = "CppModelMappingSynced";
constexpr int kBothFunctionsAndCallers = -1;

}  // namespace

void ModelSync::runWholeModelPass(CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  if (!model || !VNRootBDAPI::getIsKVBTarget(*model)) return;
  // The function pass's default prototypes come from a script that may fail: asked first, a
  // failure leaves the mapping as it was rather than half synchronised.
  // One walk notes what both the root-port pass and the function pass take part with.
  RootPorts rootPorts(*model);
  const FunctionBlocksAndCallers functions =
      FunctionBlocksAndCallers::of(*model, [&rootPorts](VNBlock& block) { rootPorts.meet(block); });
  DefaultPrototypes prototypes =
      DefaultPrototypes::forPass(*model, functions, mapping.getVnFcnsVecMutable());
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  MappingUtils::migrateAndDeleteFPC(mapping);
  if (!alive) return;
  MappingServices::createInitializeFunctionIfMissing<EntryPointMapping>(&mapping);
  if (!alive) return;
  MappingServices::runRootPortPass<BlockMapping, CppModelMapping, EntryPointMapping>(&mapping,
                                                                                     rootPorts);
  if (!alive) return;
  SyncLayer::instance().populateTerminateFunction(mapping, 0);
  if (!alive) return;
  MappingServices::VnFcnAndCallerHelper<VantorFunctionMapping>(&mapping, kBothFunctionsAndCallers,
                                                               false, functions, prototypes);
  MappingUtils::fireEvent(&mapping, kSynced);
}

void ModelSync::syncFunctionsAndCallers(CppModelMapping& mapping) {
  MappingServices::VnFcnAndCallerHelper<VantorFunctionMapping>(&mapping, kBothFunctionsAndCallers,
                                                               false);
}

}  // namespace codemapping_cpp
