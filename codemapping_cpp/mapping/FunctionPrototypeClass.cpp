// The scripting class "Vantor.CppModelMapping.FunctionPrototype".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/FunctionPrototype.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = scriptClassName<FunctionPrototype>;

// Text crosses this class as narrow characters, unlike the entry-point class, whose methods take
// and return wide strings. The stored prototype is the only state behind the property and both
// methods.
void define(HandleClass& cls) {
  using P = FunctionPrototype;
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  // The constructor alone: this class registers no private delete method.
  cls.addConstructor(defaultConstructor<P>(2));
  // Stores the text as given, without parsing it, and names no change event.
  cls.addProperty(
      vn::mi::property("Prototype", &P::getPrototype, &P::setPrototype, {.declaresType = true}));
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeChar},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // The name is worked out anew on each call, so a text just set through the
                   // property is already taken into account.
                   return {qvArray::text(self<P>(in).getCodeFunctionName())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // Changes the object itself and returns nothing; a script reads the rewritten
                   // text from the Prototype property afterwards.
                   self<P>(in).setCodeFunctionName(vn::mi::narrowFromM(in.at(1)));
                   return {};
                 }});
}

}  // namespace

vn::mi::HandleClass& FunctionPrototype::getObexClass() {
  return classObject<FunctionPrototype>(&define);
}

}  // namespace codemapping_cpp
