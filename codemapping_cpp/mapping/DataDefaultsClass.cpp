// The scripting class "Vantor.CppModelMapping.DataDefaults".
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "host/EnumScripting.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DataDefaults.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using namespace CodeSpecifications;
using vn::mi::HandleClass;
using vn::mi::MethodInfo;

constexpr const char* kClassName = "Vantor.CppModelMapping.DataDefaults";
constexpr int kPropertyFlags = 2;
using Inputs = std::vector<qvArray>;
using Outputs = std::vector<qvArray>;

DataDefaults& self(const Inputs& in) { return dynamic_cast<DataDefaults&>(in.at(0).objectAt(0)); }

CppModelElementType elementType(const Inputs& in) {
  return enumValueFromM<CppModelElementType>(in.at(1));
}

void addProperties(HandleClass& cls) {
  using D = DataDefaults;
  addEnumProperty(cls, "GenerateExternalInportsAccessMethods",
                  &D::getGenerateExternalInportsAccessMethods,
                  &D::setGenerateExternalInportsAccessMethodsObex, kPropertyFlags);
  addEnumProperty(cls, "GenerateExternalOutportsAccessMethods",
                  &D::getGenerateExternalOutportsAccessMethods,
                  &D::setGenerateExternalOutportsAccessMethodsObex, kPropertyFlags);
  addEnumProperty(cls, "GenerateParameterAccessMethods", &D::getGenerateParameterAccessMethods,
                  &D::setGenerateParameterAccessMethods, kPropertyFlags);
  addEnumProperty(cls, "ModelParameterArgumentsAccessMethods",
                  &D::getGenerateModelParameterArgumentsAccessMethods,
                  &D::setGenerateModelParameterArgumentsAccessMethods, kPropertyFlags);
  addEnumProperty(cls, "ExternalInportsMemberVisibility", &D::getExternalInportsMemberVisibility,
                  &D::setExternalInportsMemberVisibility, kPropertyFlags);
  addEnumProperty(cls, "ExternalOutportsMemberVisibility", &D::getExternalOutportsMemberVisibility,
                  &D::setExternalOutportsMemberVisibility, kPropertyFlags);
  addEnumProperty(cls, "ParameterMemberVisibility", &D::getParameterMemberVisibility,
                  &D::setParameterMemberVisibility, kPropertyFlags);
  addEnumProperty(cls, "ModelParameterArgumentsVisibility",
                  &D::getModelParameterArgumentsMemberVisibility,
                  &D::setModelParameterArgumentsMemberVisibility, kPropertyFlags);
  addEnumProperty(cls, "InternalMemberVisibility", &D::getInternalMemberVisibility,
                  &D::setInternalMemberVisibility, kPropertyFlags);
  addEnumProperty(cls, "GenerateInternalMemberAccessMethods",
                  &D::getGenerateInternalMemberAccessMethods,
                  &D::setGenerateInternalMemberAccessMethods, kPropertyFlags);
  cls.addProperty(parentMappingProperty<D>());
}

// A category method taking the category and one enumeration value.
template <class E>
MethodInfo categorySetter(const char* name, void (DataDefaults::*set)(CppModelElementType, E)) {
  return {
      .name = name,
      .attributes = 0,
      .inputs = {kClassName, EnumScriptType<CppModelElementType>::name, EnumScriptType<E>::name},
      .outputs = {vn::mi::kTypeVoid},
      .impl = [set](const Inputs& in) -> Outputs {
        (self(in).*set)(elementType(in), enumValueFromM<E>(in.at(2)));
        return {};
      }};
}

void addMethods(HandleClass& cls) {
  const char* const elementTypeName = EnumScriptType<CppModelElementType>::name;
  cls.addMethod({.name = "getPropNameFromType",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName},
                 .outputs = {vn::mi::kTypeChar},
                 .impl = [](const Inputs& in) -> Outputs {
                   (void)self(in);
                   return {vn::mi::narrowToM(DataDefaults::getPropNameFromType(elementType(in)))};
                 }});
  cls.addMethod(categorySetter("setAccess", &DataDefaults::setAccess));
  cls.addMethod(categorySetter("setVisibility", &DataDefaults::setVisibility));
  cls.addMethod(categorySetter("setPropertyKind", &DataDefaults::setPropertyKind));
  cls.addMethod({.name = "setExternalPointer",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName, vn::mi::kTypeLogical},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const Inputs& in) -> Outputs {
                   self(in).setExternalPointer(elementType(in), in.at(2).toLogical());
                   return {};
                 }});
  cls.addMethod({.name = "setMappingByConfigsetKVP",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const Inputs& in) -> Outputs {
                   self(in).setMappingDirectlyFromCS(vn::mi::wideFromM(in.at(1)),
                                                     vn::mi::wideFromM(in.at(2)));
                   return {};
                 }});
  cls.addMethod({.name = "getDataProperty",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName},
                 .outputs = {EnumScriptType<CppDataPropertyKind>::name},
                 .impl = [](const Inputs& in) -> Outputs {
                   return {enumValueToM(self(in).getDataProperty(elementType(in)))};
                 }});
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<DataDefaults>(cls, kClassName, 0);
  addProperties(cls);
  addMethods(cls);
  // Fired by the category operations; listeners must be able to hear it.
  cls.addEvent(CppModelMapping::defaultsMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& DataDefaults::getObexClass() {
  static HandleClass handleClass("DataDefaults", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
