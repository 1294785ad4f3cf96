#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp {

PeriodicFunctionMapping::~PeriodicFunctionMapping() = default;

std::string PeriodicFunctionMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.PeriodicFunctionMapping";
}

}  // namespace codemapping_cpp
