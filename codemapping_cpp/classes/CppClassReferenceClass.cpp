// The scripting class "Vantor.CppModelMapping.CppClassReference".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using R = CppClassReference;
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<R>(cls, 0);
  cls.addProperty(vn::mi::property("ClassName", &R::getClassname, &R::setClassname,
                                   {.changeEvent = CppModelMapping::CppClassReferenceUpdatedMsg}));
  cls.addProperty(vn::mi::property("ClassNamespace", &R::getClassNamespace, &R::setClassNamespace,
                                   {.changeEvent = CppModelMapping::CppClassReferenceUpdatedMsg}));
  cls.addProperty(parentMappingProperty<R>());
  cls.addEvent(CppModelMapping::CppClassReferenceUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& CppClassReference::getObexClass() {
  return classObject<CppClassReference>(&define);
}

}  // namespace codemapping_cpp
