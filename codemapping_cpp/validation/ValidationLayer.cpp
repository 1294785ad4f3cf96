#include "validation/ValidationLayer.hpp"

#include "validation/MappingLookup.hpp"

namespace codemapping_cpp {

ValidationLayer& ValidationLayer::instance() {
  static ValidationLayer layer;
  return layer;
}

std::vector<CppModelMapping*> ValidationLayer::getCppMappings(VNRootBD* model) {
  return MappingLookup::getCppMappings(model);
}

}  // namespace codemapping_cpp
