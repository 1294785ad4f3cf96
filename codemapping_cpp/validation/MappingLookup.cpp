/*
 * Looks up the active C++ mapping through the model's mapping manager. Unlike
 * CppValidation::getMappingIfValid, it does not test whether the mapping is in use or the model is
 * loading.
 */
#include "validation/MappingLookup.hpp"

#include <string>

#include <vantor/tessalmapping_core.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

std::vector<CppModelMapping*> MappingLookup::getCppMappings(VNRootBD* model) {
  const vn::MappingManager* manager = tessalmapping_core::getMappingManager(model);
  std::vector<CppModelMapping*> mappings;
  for (const std::string& key : {CppModelMapping::getKey()}) {
    mappings.push_back(manager ? dynamic_cast<CppModelMapping*>(manager->getActiveModelMapping(key))
                               : nullptr);
  }
  return mappings;
}

}  // namespace codemapping_cpp
