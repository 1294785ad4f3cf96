// The scripting class "Vantor.CppModelMapping.PeriodicFunctionMapping".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using P = PeriodicFunctionMapping;
  using vn::mi::property;
  const vn::mi::PropertyOptions rate{.flags = 2};
  cls.addSuperclass(scriptClassName<EntryPointMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<P>(cls, 2);
  cls.addProperty(property("PartitionName", &P::getPartitionName, &P::setPartitionName, rate));
  cls.addProperty(property("Id", &P::getId, &P::setId, rate));
  cls.addProperty(property("Period", &P::getPeriod, &P::setPeriod, rate));
  cls.addProperty(property("Offset", &P::getOffset, &P::setOffset, rate));
  cls.addEvent(P::periodicFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& PeriodicFunctionMapping::getObexClass() {
  return classObject<PeriodicFunctionMapping>(&define);
}

}  // namespace codemapping_cpp
