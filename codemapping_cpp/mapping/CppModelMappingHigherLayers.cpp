// Members of the model mapping whose work a higher layer does, reached through HigherLayers.
#include "mapping/CppModelMapping.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/LegacyHooks.hpp"

namespace codemapping_cpp {

std::u16string CppModelMapping::populateStepPrototypeFromFPC() const {
  return HigherLayers::legacy().populateStepPrototypeFromFPC(*this);
}

std::u16string CppModelMapping::populateInitializeNameFromFPC() const {
  return HigherLayers::legacy().populateInitializeNameFromFPC(*this);
}

}  // namespace codemapping_cpp
