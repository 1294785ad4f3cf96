#include "mapping/CppClassReference.hpp"

#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/ModelChange.hpp"

namespace codemapping_cpp {

CppClassReference::CppClassReference(std::u16string className, std::u16string classNamespace)
    : className_(std::move(className)), classNamespace_(std::move(classNamespace)) {}

CppClassReference::CppClassReference(const CppClassReference& other) : vn::mi::Handle(other) {
  *this = other;
}

// Neither the base class's assignment nor parent_ is involved, which keeps the target's identity
// and link. A field added to the class must be added here too; the copy constructor relies on this
// operator.
CppClassReference& CppClassReference::operator=(const CppClassReference& other) {
  className_ = other.className_;
  classNamespace_ = other.classNamespace_;
  return *this;
}

std::string CppClassReference::getFullyQualifiedObexTypeName() const {
  return scriptClassName<CppClassReference>;
}

// Both setters fire the same event, so a listener has to read both names to learn which one
// changed.
void CppClassReference::setClassname(const std::u16string& name) {
  assignChange(*this, className_, name, CppModelMapping::CppClassReferenceUpdatedMsg);
}

void CppClassReference::setClassNamespace(const std::u16string& name) {
  assignChange(*this, classNamespace_, name, CppModelMapping::CppClassReferenceUpdatedMsg);
}

void CppClassReference::setParentMapping(CppModelMapping* parent) { parent_.reset(parent); }

}  // namespace codemapping_cpp
