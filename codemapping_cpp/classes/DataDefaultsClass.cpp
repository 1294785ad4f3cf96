// The scripting class "Vantor.CppModelMapping.DataDefaults".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/EnumScripting.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DataDefaults.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using namespace CodeSpecifications;
using vn::mi::HandleClass;

// The fields as stored: a property set neither marks the model changed nor fires an event.
void addProperties(HandleClass& cls) {
  using D = DataDefaults;
  using vn::mi::property;
  const vn::mi::PropertyOptions field{.flags = 2};
  cls.addProperty(property("GenerateExternalInportsAccessMethods",
                           &D::getGenerateExternalInportsAccessMethods,
                           &D::setGenerateExternalInportsAccessMethodsObex, field));
  cls.addProperty(property("GenerateExternalOutportsAccessMethods",
                           &D::getGenerateExternalOutportsAccessMethods,
                           &D::setGenerateExternalOutportsAccessMethodsObex, field));
  cls.addProperty(property("GenerateParameterAccessMethods", &D::getGenerateParameterAccessMethods,
                           &D::setGenerateParameterAccessMethods, field));
  cls.addProperty(property("ModelParameterArgumentsAccessMethods",
                           &D::getGenerateModelParameterArgumentsAccessMethods,
                           &D::setGenerateModelParameterArgumentsAccessMethods, field));
  cls.addProperty(property("ExternalInportsMemberVisibility",
                           &D::getExternalInportsMemberVisibility,
                           &D::setExternalInportsMemberVisibility, field));
  cls.addProperty(property("ExternalOutportsMemberVisibility",
                           &D::getExternalOutportsMemberVisibility,
                           &D::setExternalOutportsMemberVisibility, field));
  cls.addProperty(property("ParameterMemberVisibility", &D::getParameterMemberVisibility,
                           &D::setParameterMemberVisibility, field));
  cls.addProperty(property("ModelParameterArgumentsVisibility",
                           &D::getModelParameterArgumentsMemberVisibility,
                           &D::setModelParameterArgumentsMemberVisibility, field));
  cls.addProperty(property("InternalMemberVisibility", &D::getInternalMemberVisibility,
                           &D::setInternalMemberVisibility, field));
  cls.addProperty(property("GenerateInternalMemberAccessMethods",
                           &D::getGenerateInternalMemberAccessMethods,
                           &D::setGenerateInternalMemberAccessMethods, field));
  cls.addProperty(parentMappingProperty<D>());
}

void addMethods(HandleClass& cls) {
  using D = DataDefaults;
  using vn::mi::method;
  cls.addMethod(method<D>("getPropNameFromType", &D::getPropNameFromType));
  cls.addMethod(method("setAccess", &D::setAccess));
  cls.addMethod(method("setVisibility", &D::setVisibility));
  cls.addMethod(method("setPropertyKind", &D::setPropertyKind));
  cls.addMethod(method("setExternalPointer", &D::setExternalPointer));
  cls.addMethod(method("setMappingByConfigsetKVP", &D::setMappingDirectlyFromCS));
  cls.addMethod(method("getDataProperty", &D::getDataProperty));
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<DataDefaults>(cls, 0);
  addProperties(cls);
  addMethods(cls);
  // Fired by the category operations; listeners must be able to hear it.
  cls.addEvent(CppModelMapping::defaultsMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& DataDefaults::getObexClass() { return classObject<DataDefaults>(&define); }

}  // namespace codemapping_cpp
