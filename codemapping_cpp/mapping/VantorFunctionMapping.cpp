#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

VantorFunctionMapping::~VantorFunctionMapping() = default;

std::string VantorFunctionMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.VantorFunctionMapping";
}

}  // namespace codemapping_cpp
