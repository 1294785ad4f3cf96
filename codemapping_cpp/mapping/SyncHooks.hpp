#pragma once

namespace codemapping_cpp {

class CppModelMapping;

// What mapping/ asks of the synchronisation layer (sync/), which implements it and installs it
// through HigherLayers. Each member does the work of the member of the same name of
// CppModelMapping.
class SyncHooks {
 public:
  virtual void mapBlock(CppModelMapping& mapping, double blockHandle) = 0;
  virtual void unmapBlock(CppModelMapping& mapping, double blockHandle) = 0;

 protected:
  ~SyncHooks() = default;
};

}  // namespace codemapping_cpp
