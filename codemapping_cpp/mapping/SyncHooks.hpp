#pragma once

namespace codemapping_cpp {

class CppModelMapping;
class PeriodicFunctionMapping;

// What mapping/ asks of the synchronisation layer (sync/), which implements it and installs it
// through HigherLayers. Each member does the work of the member of the same name of
// CppModelMapping or MappingUtils.
class SyncHooks {
 public:
  virtual void mapBlock(CppModelMapping& mapping, double blockHandle) = 0;
  virtual void unmapBlock(CppModelMapping& mapping, double blockHandle) = 0;
  // The whole-model pass at edit time (the model mapping's sync).
  virtual void runWholeModelPass(CppModelMapping& mapping) = 0;
  virtual void sync_VnFunctionAndCallers(CppModelMapping& mapping) = 0;
  // Creates or clears the terminate entry as the model's setting says, the new entry mapped
  // for the task `tid`; the whole-model pass calls it with 0.
  virtual void populateTerminateFunction(CppModelMapping& mapping, int tid) = 0;
  // ---- Compile time
  // The model mapping's syncCompile: the terminate entry, the periodic and reset entries from
  // the compiled model, the root message ports.
  virtual void syncCompile(CppModelMapping& mapping) = 0;
  // The terminate entry as at edit time, then "CppModelMappingSynced".
  virtual void sync_TerminateFunction(CppModelMapping& mapping) = 0;
  // MappingUtils::syncCompile: the periodic and reset entries from the compiled model.
  virtual void syncPeriodicAndResetFunctions(CppModelMapping& mapping) = 0;
  // The step function takes the prototype for code generation from the host's script.
  virtual void syncPrototypeForCompile(PeriodicFunctionMapping* step) = 0;
  // Gives each function mapping the C implementation its prototype describes.
  virtual void populateCImplementations(CppModelMapping& mapping) = 0;

 protected:
  ~SyncHooks() = default;
};

}  // namespace codemapping_cpp
