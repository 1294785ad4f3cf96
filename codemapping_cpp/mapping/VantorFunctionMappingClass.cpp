// The scripting class "Vantor.CppModelMapping.VantorFunctionMapping".
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "host/ScriptObjects.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.VantorFunctionMapping";
constexpr const char* kPrototypeClassName = "Vantor.CppModelMapping.FunctionPrototype";

VantorFunctionMapping& self(const qvArray& value) {
  return dynamic_cast<VantorFunctionMapping&>(value.objectAt(0));
}

qvArray mappedToM(const vn::mi::Handle& h) {
  const FunctionPrototype* prototype = dynamic_cast<const VantorFunctionMapping&>(h).getMappedTo();
  return prototype ? prototype->toM() : qvArray::objects(kPrototypeClassName, 0, 0);
}

// An empty value unmaps. A prototype that C++ holds elsewhere is refused: two owners would
// delete it twice.
void setMappedToFromM(vn::mi::Handle& h, const qvArray& value) {
  auto& mapping = dynamic_cast<VantorFunctionMapping&>(h);
  if (value.isEmpty()) {
    mapping.setMappedTo(nullptr);
    return;
  }
  mapping.setMappedTo(
      &takeableFromM<FunctionPrototype>(value, kPrototypeClassName, mapping.getMappedTo()));
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.FunctionMapping", 1, 0, 1);
  cls.addConstructor({.name = kClassName,
                      .attributes = 2,
                      .inputs = {},
                      .outputs = {kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {vn::mi::Handle::constructInM(new VantorFunctionMapping())};
                      }});
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
  cls.addProperty({.name = "MappedTo",
                   .type = kPrototypeClassName,
                   .getter = &mappedToM,
                   .getterType = kPrototypeClassName,
                   .setter = &setMappedToFromM,
                   .setterType = kPrototypeClassName,
                   .flags = 2});
  cls.addMethod({.name = "map",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).map(vn::mi::narrowFromM(in.at(1)));
                   return {};
                 }});
  cls.addMethod({.name = "unmap",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).unmap();
                   return {};
                 }});
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {qvArray::text(self(in.at(0)).getMappedToKey())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).setCodeFunctionName(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  cls.addEvent(CppModelMapping::vnFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& VantorFunctionMapping::getObexClass() {
  static HandleClass handleClass("VantorFunctionMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
