#pragma once

#include <vector>

class VNRootBD;

namespace codemapping_cpp {

class CppModelMapping;

// Finding the C++ mappings of a model.
class MappingLookup {
 public:
  // The model's active mapping under each key of this library (one key, so one entry, null
  // when the model has no such mapping).
  static std::vector<CppModelMapping*> getCppMappings(VNRootBD* model);
};

}  // namespace codemapping_cpp
