// The scripting class "Vantor.CppModelMapping.FunctionMapping", the abstract base of every
// function mapping's class.
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  cls.setAbstract(true);
  cls.addProperty(vn::mi::property(
      "VantorFunctionName", &FunctionMapping::getVantorEntryPointFunctionName,
      &FunctionMapping::setVantorEntryPointFunctionName, {.flags = 2, .declaresType = true}));
  cls.addProperty(parentMappingProperty<FunctionMapping>(2));
  cls.addEvent("CppModelMappingFcnMappingEntityUpdated", "event.EventData");
}

}  // namespace

vn::mi::HandleClass& FunctionMapping::getObexClass() {
  return classObject<FunctionMapping>(&define);
}

}  // namespace codemapping_cpp
