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

constexpr const char* kClassName = scriptClassName<DataReference>;

// A method that stores one field, as its property does.
template <class E>
vn::mi::MethodInfo fieldSetter(const char* name, void (DataReference::*set)(E)) {
  using Value = vn::mi::ScriptValue<E>;
  // E is deduced from the member pointer, so one template serves all three enumerations. The
  // pointer is captured by value because the closure outlives this call.
  return {.name = name,
          .attributes = 0,
          .inputs = {kClassName, Value::typeText},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [set](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            (self<DataReference>(in).*set)(Value::fromM(in.at(1)));
            // The declared output is void, so the list of results is empty.
            return {};
          }};
}

// Each field can be written from a script in two ways, by property or by set method, and both end
// in the same C++ setter. A rule added to that setter therefore holds for both.
void define(HandleClass& cls) {
  using R = DataReference;
  const vn::mi::PropertyOptions field{.flags = 8};
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 0, 0, 0);
  addConstructorAndPrivateDelete<R>(cls, 0);
  cls.addProperty(vn::mi::property("Access", &R::getAccess, &R::setAccess, field));
  cls.addProperty(vn::mi::property("Visibility", &R::getVisibility, &R::setVisibility, field));
  // Scripts say PropertyKind where the C++ accessors say DataProperty; the field is the same, and
  // the method setPropertyKind below follows the script name.
  cls.addProperty(
      vn::mi::property("PropertyKind", &R::getDataProperty, &R::setDataProperty, field));
  cls.addMethod(fieldSetter("setAccess", &R::setAccess));
  cls.addMethod(fieldSetter("setVisibility", &R::setVisibility));
  cls.addMethod(fieldSetter("setPropertyKind", &R::setDataProperty));
}

}  // namespace

vn::mi::HandleClass& DataReference::getObexClass() { return classObject<DataReference>(&define); }

}  // namespace codemapping_cpp
