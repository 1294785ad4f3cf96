// The scripting class "Vantor.CppModelMapping.DataReference".
#include <vantor/classsystem.hpp>

#include "mapping/DataReference.hpp"
#include "host/EnumScripting.hpp"

namespace codemapping_cpp {

namespace {

using namespace CodeSpecifications;
using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.DataReference";
constexpr int kPropertyFlags = 8;

// A method that stores one field, as its property does.
template <class E>
vn::mi::MethodInfo fieldSetter(const char* name, void (DataReference::*set)(E)) {
  return {.name = name,
          .attributes = 0,
          .inputs = {kClassName, EnumScriptType<E>::name},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [set](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            auto& self = dynamic_cast<DataReference&>(in.at(0).objectAt(0));
            (self.*set)(enumValueFromM<E>(in.at(1)));
            return {};
          }};
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  cls.addConstructor({.name = kClassName,
                      .attributes = 0,
                      .inputs = {},
                      .outputs = {kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {vn::mi::Handle::constructInM(new DataReference())};
                      }});
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
  addEnumProperty(cls, "Access", &DataReference::getAccess, &DataReference::setAccess,
                  kPropertyFlags);
  addEnumProperty(cls, "Visibility", &DataReference::getVisibility, &DataReference::setVisibility,
                  kPropertyFlags);
  addEnumProperty(cls, "PropertyKind", &DataReference::getDataProperty,
                  &DataReference::setDataProperty, kPropertyFlags);
  cls.addMethod(fieldSetter("setAccess", &DataReference::setAccess));
  cls.addMethod(fieldSetter("setVisibility", &DataReference::setVisibility));
  cls.addMethod(fieldSetter("setPropertyKind", &DataReference::setDataProperty));
}

}  // namespace

vn::mi::HandleClass& DataReference::getObexClass() {
  static HandleClass handleClass("DataReference", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
