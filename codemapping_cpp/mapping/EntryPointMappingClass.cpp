// The scripting class "Vantor.CppModelMapping.EntryPointMapping".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = scriptClassName<EntryPointMapping>;

// The script names and the C++ names cross over. The Prototype property reads and writes the whole
// stored text through getCodeFunctionName and setCodeFunctionName, while the script methods of
// those names work on the name alone.
void define(HandleClass& cls) {
  using E = EntryPointMapping;
  // The function name and parent mapping properties come from this superclass, so they are not
  // added again here.
  cls.addSuperclass(scriptClassName<FunctionMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<E>(cls, 2);
  // The property is bound to the entry-point setter, also on derived classes.
  cls.addProperty(vn::mi::property(
      "Prototype", &E::getCodeFunctionName, &E::setCodeFunctionName,
      {.changeEvent = E::entryPointFcnMappingEntityUpdatedMsg, .declaresType = true}));
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // With "y = run(u)" stored, the property gives that whole text, whereas this
                   // method gives only the name the host script finds in it.
                   return {qvArray::text(self<E>(in).getOnlyCodeFunctionName())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // The setter is virtual, so a derived class that overrides it is also reached
                   // through this method.
                   self<E>(in).setOnlyCodeFunctionName(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  // The name must stay the constant that the setters fire and the property gives as its change
  // event.
  cls.addEvent(E::entryPointFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& EntryPointMapping::getObexClass() {
  return classObject<EntryPointMapping>(&define);
}

}  // namespace codemapping_cpp
