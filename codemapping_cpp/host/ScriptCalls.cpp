/*
 * Runs host script functions by name and turns their results into C++ text or numbers. Failures
 * leave as the host's exception, and the class names spelled out at the end serve the message
 * about a wrongly typed number.
 */
#include "host/ScriptCalls.hpp"

#include <vantor/diagnostic.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

namespace codemapping_cpp::ScriptCalls {

namespace {

constexpr const char* kInt32ClassName = "qvINT32_ARRAY";

[[noreturn]] void raiseUnexpectedType(const char* expected, const qvArray& result) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
      "tessaldictionary:mapping", "UnexpectedResultType", {expected, qvClassName(result)}));
}

}  // namespace

qvArray callForOne(std::string_view function, const std::vector<qvArray>& inputs) {
  std::vector<qvArray> outputs;
  if (const auto error = vnsvFEVAL_NoThrow(function, 1, outputs, inputs))
    vnsvThrowIExceptionFromDiagnostic(*error);
  // Taken unchecked: one output was requested, and a call that returned no error is relied on to
  // have filled it.
  return std::move(outputs.front());
}

std::u16string wideTextResult(const qvArray& result) {
  return result.isText() ? result.toUtf16() : std::u16string();
}

std::string textResult(const qvArray& result) { return vn::utf16ToUtf8(wideTextResult(result)); }

std::int32_t int32Result(const qvArray& result) {
  // An empty int32 array raises too, since front() below needs an element; the message then names
  // the same class as expected and as found.
  if (result.type() != qvArray::Type::Int32 || result.isEmpty())
    raiseUnexpectedType(kInt32ClassName, result);
  return static_cast<std::int32_t>(result.toDoubles().front());
}

std::string qvClassName(const qvArray& value) {
  switch (value.type()) {
    // An empty value goes by the double array's name.
    case qvArray::Type::Empty:
    case qvArray::Type::Double:
      return "qvDOUBLE_ARRAY";
    case qvArray::Type::Logical:
      return "qvLOGICAL_ARRAY";
    case qvArray::Type::Int32:
      return kInt32ClassName;
    case qvArray::Type::UInt32:
      return "qvUINT32_ARRAY";
    case qvArray::Type::Char:
      return "qvCHARACTER_ARRAY";
    case qvArray::Type::Cell:
      return "qvCELL_ARRAY";
    case qvArray::Type::Struct:
      return "qvSTRUCT_ARRAY";
    case qvArray::Type::Object:
      return "qvOBJECT_ARRAY";
  }
  return "qvUNKNOWN_ARRAY";
}

}  // namespace codemapping_cpp::ScriptCalls
