// The scripting class "Vantor.CppModelMapping.FunctionPrototype".
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/FunctionPrototype.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.FunctionPrototype";

FunctionPrototype& self(const qvArray& value) {
  return dynamic_cast<FunctionPrototype&>(value.objectAt(0));
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  cls.addConstructor(defaultConstructor<FunctionPrototype>(kClassName, 2));
  cls.addProperty(
      {.name = "Prototype",
       .type = vn::mi::kTypeChar,
       .getter = vn::mi::memberGetter(&FunctionPrototype::getPrototype, &vn::mi::narrowToM),
       .getterType = vn::mi::kTypeChar,
       .setter = vn::mi::memberSetter(&FunctionPrototype::setPrototype, &vn::mi::narrowFromM),
       .setterType = vn::mi::kTypeChar,
       .flags = 0});
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeChar},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {qvArray::text(self(in.at(0)).getCodeFunctionName())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).setCodeFunctionName(vn::mi::narrowFromM(in.at(1)));
                   return {};
                 }});
}

}  // namespace

vn::mi::HandleClass& FunctionPrototype::getObexClass() {
  static HandleClass handleClass("FunctionPrototype", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
