// Step-function argument queries on a prototype text.
#include "calls/StepFunctionQueries.hpp"

#include "host/ScriptCalls.hpp"

namespace codemapping_cpp {

namespace {

const std::string kStepFunctionMapping = "tessal.mapping.internal.StepFunctionMapping.";

qvArray ask(const std::string& query, const std::vector<qvArray>& inputs) {
  return ScriptCalls::callForOne(kStepFunctionMapping + query, inputs);
}

}  // namespace

void StepFunctionQueries::getStepFunctionArgName(const std::string& prototype, std::int32_t index,
                                                 std::string& out) {
  out =
      ScriptCalls::textResult(ask("getArgName", {qvArray::text(prototype), qvArray::int32(index)}));
}

void StepFunctionQueries::getStepFunctionQualifier(const std::string& prototype, std::int32_t index,
                                                   std::string& out) {
  out = ScriptCalls::textResult(
      ask("getQualifier", {qvArray::text(prototype), qvArray::int32(index)}));
}

void StepFunctionQueries::getStepFunctionArgCategory(const std::string& prototype,
                                                     std::int32_t index, std::string& out) {
  out = ScriptCalls::textResult(
      ask("getCategory", {qvArray::text(prototype), qvArray::int32(index)}));
}

void StepFunctionQueries::getStepFunctionVNObjectType(double modelHandle,
                                                      const std::string& prototype,
                                                      std::int32_t index, std::string& out) {
  out = ScriptCalls::textResult(
      ask("getVNObjectType",
          {qvArray::scalar(modelHandle), qvArray::text(prototype), qvArray::int32(index)}));
}

void StepFunctionQueries::getStepFunctionPortNum(double modelHandle, const std::string& prototype,
                                                 std::int32_t index, std::int32_t& out) {
  out = ScriptCalls::int32Result(
      ask("getCppPortNum",
          {qvArray::scalar(modelHandle), qvArray::text(prototype), qvArray::int32(index)}));
}

void StepFunctionQueries::getStepFunctionNumArgs(const std::string& prototype, std::int32_t& out) {
  out = ScriptCalls::int32Result(ask("getNumArgs", {qvArray::text(prototype)}));
}

}  // namespace codemapping_cpp
