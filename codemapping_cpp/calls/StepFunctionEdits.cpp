#include "calls/StepFunctionEdits.hpp"

#include <vector>

#include "host/ScriptCalls.hpp"

namespace codemapping_cpp {

namespace {

const std::string kStepFunctionMapping = "tessal.mapping.internal.StepFunctionMapping.";

// Stores the edit's answer when it is text.
bool edit(const char* function, const std::vector<qvArray>& inputs, std::u16string& result) {
  const qvArray answer = ScriptCalls::callForOne(kStepFunctionMapping + function, inputs);
  if (!answer.isText()) return false;
  result = ScriptCalls::wideTextResult(answer);
  return true;
}

}  // namespace

bool StepFunctionEdits::addPortToStepFunctionMapping(const std::string& prototype,
                                                     const std::string& blockPath,
                                                     std::u16string& result) {
  return edit("addPortToMapping", {qvArray::text(prototype), qvArray::text(blockPath)}, result);
}

bool StepFunctionEdits::removePortFromStepFunctionMapping(const std::string& prototype,
                                                          const std::string& blockPath,
                                                          std::u16string& result) {
  return edit("removePortFromMapping", {qvArray::text(prototype), qvArray::text(blockPath)},
              result);
}

bool StepFunctionEdits::updateStepFunctionMapping(double modelHandle, const std::string& prototype,
                                                  std::u16string& result) {
  return edit("updateMapping", {qvArray::scalar(modelHandle), qvArray::text(prototype)}, result);
}

}  // namespace codemapping_cpp
