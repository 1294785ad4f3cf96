#include "mapping/CppClassReference.hpp"

#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

CppClassReference::CppClassReference(std::u16string className, std::u16string classNamespace)
    : className_(std::move(className)), classNamespace_(std::move(classNamespace)) {}

CppClassReference::CppClassReference(const CppClassReference& other) : vn::mi::Handle(other) {
  *this = other;
}

CppClassReference& CppClassReference::operator=(const CppClassReference& other) {
  className_ = other.className_;
  classNamespace_ = other.classNamespace_;
  return *this;
}

std::string CppClassReference::getFullyQualifiedObexTypeName() const {
  return scriptClassName<CppClassReference>;
}

void CppClassReference::setClassname(const std::u16string& name) { storeName(className_, name); }

void CppClassReference::setClassNamespace(const std::u16string& name) {
  storeName(classNamespace_, name);
}

void CppClassReference::storeName(std::u16string& field, const std::u16string& name) {
  if (field == name) return;
  field = name;
  if (CppModelMapping* parent = getParentMapping()) {
    if (vn::MappingManager* manager = parent->getMappingManager()) manager->setDirty();
  }
  // Listeners hear of the change also on an object without parent.
  MappingUtils::fireEvent(this, CppModelMapping::CppClassReferenceUpdatedMsg);
}

}  // namespace codemapping_cpp
