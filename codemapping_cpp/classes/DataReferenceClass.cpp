// The scripting class "Vantor.CppModelMapping.DataReference".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/EnumScripting.hpp"
#include "mapping/DataReference.hpp"

namespace codemapping_cpp {

namespace {

using namespace CodeSpecifications;
using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using R = DataReference;
  const vn::mi::PropertyOptions field{.flags = 8};
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<R>(cls, 0);
  cls.addProperty(vn::mi::property("Access", &R::getAccess, &R::setAccess, field));
  cls.addProperty(vn::mi::property("Visibility", &R::getVisibility, &R::setVisibility, field));
  cls.addProperty(
      vn::mi::property("PropertyKind", &R::getDataProperty, &R::setDataProperty, field));
  // Methods that store one field, as its property does.
  cls.addMethod(vn::mi::method("setAccess", &R::setAccess));
  cls.addMethod(vn::mi::method("setVisibility", &R::setVisibility));
  cls.addMethod(vn::mi::method("setPropertyKind", &R::setDataProperty));
}

}  // namespace

vn::mi::HandleClass& DataReference::getObexClass() { return classObject<DataReference>(&define); }

}  // namespace codemapping_cpp
