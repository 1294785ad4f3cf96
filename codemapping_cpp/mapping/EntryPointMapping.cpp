#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp {

EntryPointMapping::~EntryPointMapping() = default;

std::string EntryPointMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.EntryPointMapping";
}

}  // namespace codemapping_cpp
