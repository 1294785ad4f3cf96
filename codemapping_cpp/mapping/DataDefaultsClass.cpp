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
using vn::mi::MethodInfo;

// Used as the type of the first input of each method below, since the object itself is passed as
// input 0.
constexpr const char* kClassName = scriptClassName<DataDefaults>;
using Inputs = std::vector<qvArray>;
using Outputs = std::vector<qvArray>;
using ElementType = vn::mi::ScriptValue<CppModelElementType>;

// Input 0 is the object, so the category is input 1. The access with at() throws if the argument
// is absent instead of reading past the end.
CppModelElementType elementType(const Inputs& in) { return ElementType::fromM(in.at(1)); }

// The fields as stored: a property set neither marks the model changed nor fires an event.
void addProperties(HandleClass& cls) {
  using D = DataDefaults;
  using vn::mi::property;
  const vn::mi::PropertyOptions field{.flags = 2};
  // Bound to the setter without the check, so a script can store None here even for private
  // inports, while the setAccess method refuses it with a warning. The outports below are treated
  // alike.
  cls.addProperty(property("GenerateExternalInportsAccessMethods",
                           &D::getGenerateExternalInportsAccessMethods,
                           &D::setGenerateExternalInportsAccessMethodsObex, field));
  cls.addProperty(property("GenerateExternalOutportsAccessMethods",
                           &D::getGenerateExternalOutportsAccessMethods,
                           &D::setGenerateExternalOutportsAccessMethodsObex, field));
  cls.addProperty(property("GenerateParameterAccessMethods", &D::getGenerateParameterAccessMethods,
                           &D::setGenerateParameterAccessMethods, field));
  // The script name differs from that of the C++ accessors, which begin with "Generate". Scripts
  // depend on the quoted text, so it must not be adapted to the accessor.
  cls.addProperty(property("ModelParameterArgumentsAccessMethods",
                           &D::getGenerateModelParameterArgumentsAccessMethods,
                           &D::setGenerateModelParameterArgumentsAccessMethods, field));
  // Bound to the setter with the rule: making the inports private also changes an access of None
  // to Method, except while saved state is being restored. A script that sets both should read the
  // access back afterwards.
  cls.addProperty(property("ExternalInportsMemberVisibility",
                           &D::getExternalInportsMemberVisibility,
                           &D::setExternalInportsMemberVisibility, field));
  cls.addProperty(property("ExternalOutportsMemberVisibility",
                           &D::getExternalOutportsMemberVisibility,
                           &D::setExternalOutportsMemberVisibility, field));
  cls.addProperty(property("ParameterMemberVisibility", &D::getParameterMemberVisibility,
                           &D::setParameterMemberVisibility, field));
  // Setting this to None also clears the arguments' access, so a script that wants both values has
  // to set the visibility before the access.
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

// A category method taking the category and one enumeration value.
template <class E>
MethodInfo categorySetter(const char* name, void (DataDefaults::*set)(CppModelElementType, E)) {
  using Value = vn::mi::ScriptValue<E>;
  // The lambda captures the member pointer by value, because it is called long after this function
  // has returned. Input 0 gives the object, input 1 the category and input 2 the value, whose type
  // E is deduced from the setter.
  return {.name = name,
          .attributes = 0,
          .inputs = {kClassName, ElementType::typeText, Value::typeText},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [set](const Inputs& in) -> Outputs {
            (self<DataDefaults>(in).*set)(elementType(in), Value::fromM(in.at(2)));
            // A void method returns an empty list, not a list with an empty value.
            return {};
          }};
}

void addMethods(HandleClass& cls) {
  const char* const elementTypeName = ElementType::typeText;
  // The C++ function is static, but scripts call it on an object; input 0 is therefore still
  // converted, and the result is discarded. A value outside the categories gives an empty text.
  cls.addMethod({.name = "getPropNameFromType",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName},
                 .outputs = {vn::mi::kTypeChar},
                 .impl = [](const Inputs& in) -> Outputs {
                   (void)self<DataDefaults>(in);
                   return {vn::mi::narrowToM(DataDefaults::getPropNameFromType(elementType(in)))};
                 }});
  // In contrast to the properties above, these methods mark the model changed and fire the event,
  // so scripts that edit a live mapping should prefer them.
  cls.addMethod(categorySetter("setAccess", &DataDefaults::setAccess));
  cls.addMethod(categorySetter("setVisibility", &DataDefaults::setVisibility));
  cls.addMethod(categorySetter("setPropertyKind", &DataDefaults::setPropertyKind));
  // Written out because its last input is a plain logical and not an enumeration, which
  // categorySetter expects. An error from the C++ method passes through to the script.
  cls.addMethod({.name = "setExternalPointer",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName, vn::mi::kTypeLogical},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const Inputs& in) -> Outputs {
                   self<DataDefaults>(in).setExternalPointer(elementType(in), in.at(2).toLogical());
                   return {};
                 }});
  // Known to scripts by another name than the C++ method it calls. Input 1 is the key and input 2
  // the value, both as text; one call may change two categories when the key is one of the
  // inports.
  cls.addMethod({.name = "setMappingByConfigsetKVP",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const Inputs& in) -> Outputs {
                   self<DataDefaults>(in).setMappingDirectlyFromCS(vn::mi::wideFromM(in.at(1)),
                                                                   vn::mi::wideFromM(in.at(2)));
                   return {};
                 }});
  // The way for scripts to read the property kind, for which addProperties registers no property.
  // setPropertyKind and setExternalPointer write it.
  cls.addMethod({.name = "getDataProperty",
                 .attributes = 0,
                 .inputs = {kClassName, elementTypeName},
                 .outputs = {vn::mi::ScriptValue<CppDataPropertyKind>::typeText},
                 .impl = [](const Inputs& in) -> Outputs {
                   return {vn::mi::ScriptValue<CppDataPropertyKind>::toM(
                       self<DataDefaults>(in).getDataProperty(elementType(in)))};
                 }});
}

// Passed to classObject as the callback that fills in the class. The event name is the same
// constant that notifyChanged fires, so both sides stay in step if it changes.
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
