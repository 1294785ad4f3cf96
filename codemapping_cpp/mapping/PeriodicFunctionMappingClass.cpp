// The scripting class "Vantor.CppModelMapping.PeriodicFunctionMapping".
#include <cmath>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.PeriodicFunctionMapping";

qvArray int32ToM(const std::int32_t& value) { return qvArray::int32(value); }

// A whole number in the int32 range; anything else is refused before the mapping changes.
std::int32_t int32FromM(const qvArray& value) {
  const double number = value.toDouble();
  if (std::floor(number) != number || number < INT32_MIN || number > INT32_MAX) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:qv", "WrongType", {vn::mi::kTypeInt32, value.className()}));
  }
  return static_cast<std::int32_t>(number);
}

qvArray doubleToM(const double& value) { return qvArray::scalar(value); }
double doubleFromM(const qvArray& value) { return value.toDouble(); }

template <class R, class A>
void addProperty(HandleClass& cls, const char* name, const char* type,
                 R (PeriodicFunctionMapping::*get)() const, void (PeriodicFunctionMapping::*set)(A),
                 qvArray (*toM)(const std::decay_t<R>&), std::decay_t<A> (*fromM)(const qvArray&)) {
  cls.addProperty({.name = name,
                   .type = type,
                   .getter = vn::mi::memberGetter(get, toM),
                   .getterType = type,
                   .setter = vn::mi::memberSetter(set, fromM),
                   .setterType = type,
                   .flags = 2});
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.EntryPointMapping", 1, 0, 1);
  addConstructorAndPrivateDelete<PeriodicFunctionMapping>(cls, kClassName, 2);
  addProperty(cls, "PartitionName", vn::mi::kTypeString, &PeriodicFunctionMapping::getPartitionName,
              &PeriodicFunctionMapping::setPartitionName, &vn::mi::wideToM, &vn::mi::wideFromM);
  addProperty(cls, "Id", vn::mi::kTypeInt32, &PeriodicFunctionMapping::getId,
              &PeriodicFunctionMapping::setId, &int32ToM, &int32FromM);
  addProperty(cls, "Period", vn::mi::kTypeDouble, &PeriodicFunctionMapping::getPeriod,
              &PeriodicFunctionMapping::setPeriod, &doubleToM, &doubleFromM);
  addProperty(cls, "Offset", vn::mi::kTypeDouble, &PeriodicFunctionMapping::getOffset,
              &PeriodicFunctionMapping::setOffset, &doubleToM, &doubleFromM);
  cls.addEvent(PeriodicFunctionMapping::periodicFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& PeriodicFunctionMapping::getObexClass() {
  static HandleClass handleClass("PeriodicFunctionMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
