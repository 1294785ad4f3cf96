#pragma once

#include "mapping/ValidationHooks.hpp"

namespace codemapping_cpp {

// The validation layer's work that mapping classes reach through HigherLayers.
class ValidationLayer final : public ValidationHooks {
 public:
  // The one instance, installed when the library initialises.
  static ValidationLayer& instance();

  std::vector<CppModelMapping*> getCppMappings(VNRootBD* model) override;
  void runValidation(VNRootBD* model, const std::string& stage) override;
};

}  // namespace codemapping_cpp
