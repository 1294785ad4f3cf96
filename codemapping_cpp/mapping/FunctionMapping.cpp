#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp {

FunctionMapping::~FunctionMapping() { parent_ = nullptr; }

std::string FunctionMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.FunctionMapping";
}

}  // namespace codemapping_cpp
