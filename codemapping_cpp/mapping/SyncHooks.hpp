#pragma once

namespace codemapping_cpp {

class CppModelMapping;

// What mapping/ asks of the synchronisation layer (sync/), which implements it and installs it
// through HigherLayers. Each member does the work of the member of the same name of
// CppModelMapping or MappingUtils.
class SyncHooks {
 public:
  virtual void mapBlock(CppModelMapping& mapping, double blockHandle) = 0;
  virtual void unmapBlock(CppModelMapping& mapping, double blockHandle) = 0;
  // The whole-model pass at edit time.
  virtual void sync(CppModelMapping& mapping) = 0;
  virtual void sync_VnFunctionAndCallers(CppModelMapping& mapping) = 0;
  // Creates or clears the terminate entry as the model's setting says, the new entry mapped
  // for the task `tid`; the whole-model pass calls it with 0. It comes with the terminate and
  // reset passes of compile time; until they are built it leaves the one-shot list as it is.
  virtual void populateTerminateFunction(CppModelMapping& mapping, int tid) = 0;

 protected:
  ~SyncHooks() = default;
};

}  // namespace codemapping_cpp
