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
  // NaN fails the floor comparison, as it equals nothing, and an infinity fails the range test. So
  // 2.5 and 2147483648 are refused, while 3.0 and 2147483647 pass.
  const double number = value.toDouble();
  if (std::floor(number) != number || number < INT32_MIN || number > INT32_MAX) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:qv", "WrongType", {vn::mi::kTypeInt32, value.className()}));
  }
  // Must follow the check, since converting a double outside the int32 range is undefined
  // behaviour.
  return static_cast<std::int32_t>(number);
}

qvArray doubleToM(const double& value) { return qvArray::scalar(value); }
double doubleFromM(const qvArray& value) { return value.toDouble(); }

// Each property pairs a getter and a setter with converters between the C++ value and the script
// value. An Id that int32FromM refuses therefore raises during conversion, before setId can store
// it.
void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.EntryPointMapping", 1, 0, 1);
  addConstructorAndPrivateDelete<PeriodicFunctionMapping>(cls, kClassName, 2);
  cls.addProperty(accessorProperty(
      "PartitionName", vn::mi::kTypeString, &PeriodicFunctionMapping::getPartitionName,
      &vn::mi::wideToM, &PeriodicFunctionMapping::setPartitionName, &vn::mi::wideFromM, 2));
  cls.addProperty(accessorProperty("Id", vn::mi::kTypeInt32, &PeriodicFunctionMapping::getId,
                                   &int32ToM, &PeriodicFunctionMapping::setId, &int32FromM, 2));
  // Period and Offset pass through as plain doubles, neither rounded nor range-checked. Rounding
  // here would matter, because PeriodicFunctionLookup matches both values exactly.
  cls.addProperty(accessorProperty("Period", vn::mi::kTypeDouble,
                                   &PeriodicFunctionMapping::getPeriod, &doubleToM,
                                   &PeriodicFunctionMapping::setPeriod, &doubleFromM, 2));
  cls.addProperty(accessorProperty("Offset", vn::mi::kTypeDouble,
                                   &PeriodicFunctionMapping::getOffset, &doubleToM,
                                   &PeriodicFunctionMapping::setOffset, &doubleFromM, 2));
  cls.addEvent(PeriodicFunctionMapping::periodicFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

// The function-local static is built once, on the first call, even if threads race to make it, and
// later calls return the same object.
vn::mi::HandleClass& PeriodicFunctionMapping::getObexClass() {
  static HandleClass handleClass("PeriodicFunctionMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
