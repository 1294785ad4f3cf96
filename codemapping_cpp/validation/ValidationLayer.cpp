/*
 * Passes the mapping layer's validation requests on to MappingLookup and CppValidation, keeping no
 * state; an exception thrown by runValidation reaches the caller unchanged.
 */
#include "validation/ValidationLayer.hpp"

#include "validation/CppValidation.hpp"
#include "validation/MappingLookup.hpp"

namespace codemapping_cpp {

ValidationLayer& ValidationLayer::instance() {
  static ValidationLayer layer;
  return layer;
}

std::vector<CppModelMapping*> ValidationLayer::getCppMappings(VNRootBD* model) {
  return MappingLookup::getCppMappings(model);
}

void ValidationLayer::runValidation(VNRootBD* model, const std::string& stage) {
  CppValidation::runValidation(model, stage);
}

}  // namespace codemapping_cpp
