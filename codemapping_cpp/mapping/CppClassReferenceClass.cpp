// The scripting class "Vantor.CppModelMapping.CppClassReference".
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.CppClassReference";

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<CppClassReference>(cls, kClassName, 0);
  cls.addProperty(accessorProperty("ClassName", vn::mi::kTypeString,
                                   &CppClassReference::getClassname, &vn::mi::wideToM,
                                   &CppClassReference::setClassname, &vn::mi::wideFromM, 0));
  cls.addProperty(accessorProperty("ClassNamespace", vn::mi::kTypeString,
                                   &CppClassReference::getClassNamespace, &vn::mi::wideToM,
                                   &CppClassReference::setClassNamespace, &vn::mi::wideFromM, 0));
  cls.addProperty(parentMappingProperty<CppClassReference>());
  cls.addEvent(CppModelMapping::CppClassReferenceUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& CppClassReference::getObexClass() {
  static HandleClass handleClass("CppClassReference", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
