// The scripting class "Vantor.CppModelMapping.CppClassReference".
#include <vantor/classsystem.hpp>

#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "host/ScriptObjects.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.CppClassReference";

void addNameProperty(HandleClass& cls, const char* name,
                     std::u16string (CppClassReference::*get)() const,
                     void (CppClassReference::*set)(const std::u16string&)) {
  cls.addProperty({.name = name,
                   .type = "",
                   .getter = vn::mi::memberGetter(get, &vn::mi::wideToM),
                   .getterType = vn::mi::kTypeString,
                   .setter = vn::mi::memberSetter(set, &vn::mi::wideFromM),
                   .setterType = vn::mi::kTypeString,
                   .flags = 0});
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  cls.addConstructor({.name = kClassName,
                      .attributes = 0,
                      .inputs = {},
                      .outputs = {kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {vn::mi::Handle::constructInM(new CppClassReference())};
                      }});
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
  addNameProperty(cls, "ClassName", &CppClassReference::getClassname,
                  &CppClassReference::setClassname);
  addNameProperty(cls, "ClassNamespace", &CppClassReference::getClassNamespace,
                  &CppClassReference::setClassNamespace);
  cls.addProperty(parentMappingProperty<CppClassReference>());
  cls.addEvent(CppModelMapping::CppClassReferenceUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& CppClassReference::getObexClass() {
  static HandleClass handleClass("CppClassReference", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
