// The scripting class "Vantor.CppModelMapping.EntryPointMapping".
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.EntryPointMapping";

EntryPointMapping& self(const qvArray& value) {
  return dynamic_cast<EntryPointMapping&>(value.objectAt(0));
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.FunctionMapping", 1, 0, 1);
  addConstructorAndPrivateDelete<EntryPointMapping>(cls, kClassName, 2);
  // The property is bound to the entry-point setter, also on derived classes.
  cls.addProperty(
      {.name = "Prototype",
       .type = vn::mi::kTypeString,
       .getter = vn::mi::memberGetter(&EntryPointMapping::getCodeFunctionName, &vn::mi::wideToM),
       .getterType = vn::mi::kTypeString,
       .setter = vn::mi::memberSetter(&EntryPointMapping::setCodeFunctionName, &vn::mi::wideFromM),
       .setterType = vn::mi::kTypeString,
       .flags = 0});
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {qvArray::text(self(in.at(0)).getOnlyCodeFunctionName())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).setOnlyCodeFunctionName(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  cls.addEvent(EntryPointMapping::entryPointFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& EntryPointMapping::getObexClass() {
  static HandleClass handleClass("EntryPointMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
