// The scripting class "Vantor.CppModelMapping.FunctionPrototype".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/FunctionPrototype.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using P = FunctionPrototype;
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  // The constructor alone: this class registers no private delete method.
  cls.addConstructor(defaultConstructor<P>(2));
  cls.addProperty(
      vn::mi::property("Prototype", &P::getPrototype, &P::setPrototype, {.declaresType = true}));
  cls.addMethod(vn::mi::method("getCodeFunctionName", &P::getCodeFunctionName));
  cls.addMethod(vn::mi::method("setCodeFunctionName", &P::setCodeFunctionName));
}

}  // namespace

vn::mi::HandleClass& FunctionPrototype::getObexClass() {
  return classObject<FunctionPrototype>(&define);
}

}  // namespace codemapping_cpp
