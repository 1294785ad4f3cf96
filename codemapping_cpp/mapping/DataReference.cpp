#include "mapping/DataReference.hpp"

namespace codemapping_cpp {

DataReference::DataReference(CodeSpecifications::CppAccessMethods access,
                             CodeSpecifications::CppMemberVisibility visibility,
                             CodeSpecifications::CppDataPropertyKind propertyKind)
    : access_(access), visibility_(visibility), propertyKind_(propertyKind) {}

std::string DataReference::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.DataReference";
}

}  // namespace codemapping_cpp
