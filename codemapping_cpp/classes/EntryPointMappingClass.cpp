// The scripting class "Vantor.CppModelMapping.EntryPointMapping".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using E = EntryPointMapping;
  cls.addSuperclass(scriptClassName<FunctionMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<E>(cls, 2);
  // The property is bound to the entry-point setter, also on derived classes.
  cls.addProperty(vn::mi::property(
      "Prototype", &E::getCodeFunctionName, &E::setCodeFunctionName,
      {.changeEvent = E::entryPointFcnMappingEntityUpdatedMsg, .declaresType = true}));
  cls.addMethod(vn::mi::method("getCodeFunctionName", &E::getOnlyCodeFunctionName));
  cls.addMethod(vn::mi::method("setCodeFunctionName", &E::setOnlyCodeFunctionName));
  cls.addEvent(E::entryPointFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& EntryPointMapping::getObexClass() {
  return classObject<EntryPointMapping>(&define);
}

}  // namespace codemapping_cpp
