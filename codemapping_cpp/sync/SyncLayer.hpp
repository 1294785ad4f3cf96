#pragma once

#include "mapping/SyncHooks.hpp"

namespace codemapping_cpp {

// The synchronisation layer's work that mapping classes reach through HigherLayers.
class SyncLayer final : public SyncHooks {
 public:
  // The one instance, installed when the library initialises.
  static SyncLayer& instance();

  void mapBlock(CppModelMapping& mapping, double blockHandle) override;
  void unmapBlock(CppModelMapping& mapping, double blockHandle) override;
  void runWholeModelPass(CppModelMapping& mapping) override;
  void sync_VnFunctionAndCallers(CppModelMapping& mapping) override;
  void populateTerminateFunction(CppModelMapping& mapping, int tid) override;
  void syncCompile(CppModelMapping& mapping) override;
  void sync_TerminateFunction(CppModelMapping& mapping) override;
  void syncPeriodicAndResetFunctions(CppModelMapping& mapping) override;
  void syncPrototypeForCompile(PeriodicFunctionMapping* step) override;
  void populateCImplementations(CppModelMapping& mapping) override;
};

}  // namespace codemapping_cpp
