/*
 * Answers questions about function prototypes by calling tessal script functions and converting
 * their single result to text or a 32-bit integer. The step function queries take a parsed value,
 * such as parsePrototype returns, while the two code function name methods work on the prototype
 * text itself. No state is kept between calls, so a caller with several queries can parse once and
 * pass the same value to each.
 */
#include "calls/PrototypeUtils.hpp"

#include "host/ScriptCalls.hpp"

namespace codemapping_cpp {

namespace {

// The trailing dot lets a query name be appended as it is: "getArgName" gives
// "tessal.mapping.internal.StepFunctionUtils.getArgName".
const std::string kStepFunctionUtils = "tessal.mapping.internal.StepFunctionUtils.";

// A null parse becomes a 0-by-0 double array, so the script still receives an argument in that
// position and the ones after it don't shift.
qvArray parsedValue(const qvArray* parsed) { return parsed ? *parsed : qvArray::doubles(0, 0, {}); }

std::string askText(const std::string& query, const std::vector<qvArray>& inputs) {
  return ScriptCalls::textResult(ScriptCalls::callForOne(kStepFunctionUtils + query, inputs));
}

std::int32_t askInt32(const std::string& query, const std::vector<qvArray>& inputs) {
  return ScriptCalls::int32Result(ScriptCalls::callForOne(kStepFunctionUtils + query, inputs));
}

}  // namespace

std::unique_ptr<qvArray> PrototypeUtils::parsePrototype(const std::string& text) {
  // The caller owns the result; the queries below only borrow it through a plain pointer.
  return std::make_unique<qvArray>(
      ScriptCalls::callForOne("tessal.parser.Parser.doit", {qvArray::text(text)}));
}

std::string PrototypeUtils::getCodeFunctionName(const std::string& prototype) {
  return ScriptCalls::textResult(
      ScriptCalls::callForOne("tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName",
                              {qvArray::text(prototype)}));
}

std::string PrototypeUtils::setCodeFunctionName(const std::string& prototype,
                                                const std::string& name) {
  return ScriptCalls::textResult(
      ScriptCalls::callForOne("tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName",
                              {qvArray::text(prototype), qvArray::text(name)}));
}

std::string PrototypeUtils::getStepFunctionArgName(const qvArray* parsed, std::int32_t index) {
  // The index goes to the script as given, with no range check or change of base here.
  return askText("getArgName", {parsedValue(parsed), qvArray::int32(index)});
}

std::string PrototypeUtils::getStepFunctionQualifier(const qvArray* parsed, std::int32_t index) {
  return askText("getQualifier", {parsedValue(parsed), qvArray::int32(index)});
}

std::string PrototypeUtils::getStepFunctionArgCategory(const qvArray* parsed, std::int32_t index) {
  return askText("getCategory", {parsedValue(parsed), qvArray::int32(index)});
}

std::string PrototypeUtils::getStepFunctionVNObjectType(double modelHandle, const qvArray* parsed,
                                                        std::int32_t index) {
  // The model handle must come before the parsed value, as the arguments are matched by position.
  return askText("getVNObjectType",
                 {qvArray::scalar(modelHandle), parsedValue(parsed), qvArray::int32(index)});
}

std::int32_t PrototypeUtils::getStepFunctionNumArgs(const qvArray* parsed) {
  return askInt32("getNumArgs", {parsedValue(parsed)});
}

std::int32_t PrototypeUtils::getStepFunctionPortNum(double modelHandle, const qvArray* parsed,
                                                    std::int32_t index) {
  return askInt32("getCppPortNum",
                  {qvArray::scalar(modelHandle), parsedValue(parsed), qvArray::int32(index)});
}

}  // namespace codemapping_cpp
