// The scripting class "Vantor.CppModelMapping.FunctionMapping", the abstract base of every
// function mapping's class.
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kModelMappingClass = "Vantor.CppModelMapping.ModelMapping";

qvArray parentToM(const CppModelMapping* parent) {
  return parent ? parent->toM() : qvArray::objects(kModelMappingClass, 0, 0);
}

// The empty value detaches the mapping; anything but a model mapping is refused.
CppModelMapping* parentFromM(const qvArray& value) {
  if (value.isEmpty()) return nullptr;
  auto* parent =
      value.numel() == 1
          ? dynamic_cast<CppModelMapping*>(vn::mi::Handle::fromM(value, kModelMappingClass))
          : nullptr;
  if (!parent) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "WrongObjectClass",
                               {"ParentMapping", kModelMappingClass, value.className()}));
  }
  return parent;
}

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  cls.setAbstract(true);
  cls.addProperty({.name = "VantorFunctionName",
                   .type = vn::mi::kTypeString,
                   .getter = vn::mi::memberGetter(&FunctionMapping::getVantorEntryPointFunctionName,
                                                  &vn::mi::wideToM),
                   .getterType = vn::mi::kTypeString,
                   .setter = vn::mi::memberSetter(&FunctionMapping::setVantorEntryPointFunctionName,
                                                  &vn::mi::wideFromM),
                   .setterType = vn::mi::kTypeString,
                   .flags = 2});
  cls.addProperty({.name = "ParentMapping",
                   .type = kModelMappingClass,
                   .getter =
                       [](const vn::mi::Handle& h) {
                         return parentToM(
                             dynamic_cast<const FunctionMapping&>(h).getParentMapping());
                       },
                   .getterType = kModelMappingClass,
                   .setter =
                       [](vn::mi::Handle& h, const qvArray& value) {
                         dynamic_cast<FunctionMapping&>(h).setParentMapping(parentFromM(value));
                       },
                   .setterType = kModelMappingClass,
                   .flags = 2});
  cls.addEvent("CppModelMappingFcnMappingEntityUpdated", "event.EventData");
}

}  // namespace

vn::mi::HandleClass& FunctionMapping::getObexClass() {
  static HandleClass handleClass("FunctionMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
