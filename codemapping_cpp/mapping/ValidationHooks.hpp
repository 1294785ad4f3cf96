#pragma once

#include <string>
#include <vector>

class VNRootBD;

namespace codemapping_cpp {

class CppModelMapping;

// What mapping/ asks of the validation layer (validation/), which implements it and installs it
// through HigherLayers. Each member does the work of the member of the same name of
// MappingUtils.
class ValidationHooks {
 public:
  virtual std::vector<CppModelMapping*> getCppMappings(VNRootBD* model) = 0;
  virtual void runValidation(VNRootBD* model, const std::string& stage) = 0;

 protected:
  ~ValidationHooks() = default;
};

}  // namespace codemapping_cpp
