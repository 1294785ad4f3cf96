/*
 * Forwards each SyncHooks call to ModelSync, CompileSync, PeriodicSync or MappingServices, so
 * mapping classes can start synchronisation work through the interface alone. The layer keeps no
 * state and adds no checks or ordering of its own: arguments go on as received.
 */
#include "sync/SyncLayer.hpp"

#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/CompileSync.hpp"
#include "sync/MappingServices.hpp"
#include "sync/ModelSync.hpp"
#include "sync/PeriodicSync.hpp"

namespace codemapping_cpp {

// Built on the first call, and C++ makes that construction happen once even when threads race;
// later calls return the same object.
SyncLayer& SyncLayer::instance() {
  static SyncLayer layer;
  return layer;
}

void SyncLayer::mapBlock(CppModelMapping& mapping, double blockHandle) {
  // The concrete mapping classes are named here as template arguments, in the same order as in
  // unmapBlock.
  MappingServices::mapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(&mapping,
                                                                                  blockHandle);
}

void SyncLayer::unmapBlock(CppModelMapping& mapping, double blockHandle) {
  MappingServices::unmapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(&mapping,
                                                                                    blockHandle);
}

void SyncLayer::runWholeModelPass(CppModelMapping& mapping) {
  ModelSync::runWholeModelPass(mapping);
}

void SyncLayer::sync_VnFunctionAndCallers(CppModelMapping& mapping) {
  ModelSync::syncFunctionsAndCallers(mapping);
}

void SyncLayer::populateTerminateFunction(CppModelMapping& mapping, int tid) {
  // Needs just the entry-point class as template argument; `tid` is passed on without a range
  // check.
  MappingServices::populateTerminateFunction<EntryPointMapping>(&mapping, tid);
}

void SyncLayer::syncCompile(CppModelMapping& mapping) { CompileSync::syncCompile(mapping); }

void SyncLayer::sync_TerminateFunction(CppModelMapping& mapping) {
  CompileSync::syncTerminateFunction(mapping);
}

void SyncLayer::syncPeriodicAndResetFunctions(CppModelMapping& mapping) {
  CompileSync::syncPeriodicAndResetFunctions(mapping);
}

// Unlike the other hooks, this takes a pointer, and a null one is passed on as it is.
void SyncLayer::syncPrototypeForCompile(PeriodicFunctionMapping* step) {
  PeriodicSync::syncPrototypeForCompile(step);
}

void SyncLayer::populateCImplementations(CppModelMapping& mapping) {
  CompileSync::populateCImplementations(mapping);
}

}  // namespace codemapping_cpp
