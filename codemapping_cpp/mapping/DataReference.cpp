/*
 * Stores three enumeration values without checking how they fit together, and reports the same
 * script class name that the scripting methods take as their first input.
 */
#include "mapping/DataReference.hpp"

#include "host/PackageNames.hpp"

namespace codemapping_cpp {

DataReference::DataReference(CodeSpecifications::CppAccessMethods access,
                             CodeSpecifications::CppMemberVisibility visibility,
                             CodeSpecifications::CppDataPropertyKind propertyKind)
    : access_(access), visibility_(visibility), propertyKind_(propertyKind) {}

std::string DataReference::getFullyQualifiedObexTypeName() const {
  return scriptClassName<DataReference>;
}

}  // namespace codemapping_cpp
