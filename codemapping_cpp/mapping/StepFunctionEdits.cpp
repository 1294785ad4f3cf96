/*
 * Passes edits of step-function prototype text to script functions that share one name prefix.
 * Each public method packs its arguments in the order its script function receives them, and the
 * shared helper makes the call and writes the answer into the caller's string.
 */
#include "mapping/StepFunctionEdits.hpp"

#include <vector>

#include "host/ScriptCalls.hpp"

namespace codemapping_cpp {

namespace {

const std::string kStepFunctionMapping = "tessal.mapping.internal.StepFunctionMapping.";

// Stores the edit's answer when it is text.
void edit(const char* function, const std::vector<qvArray>& inputs, std::u16string& result) {
  const qvArray answer = ScriptCalls::callForOne(kStepFunctionMapping + function, inputs);
  // An answer that is not text leaves result untouched, so the caller keeps whatever it passed in
  // and gets no other sign of it.
  if (answer.isText()) result = ScriptCalls::wideTextResult(answer);
}

}  // namespace

void StepFunctionEdits::addPortToStepFunctionMapping(const std::string& prototype,
                                                     const std::string& blockPath,
                                                     std::u16string& result) {
  edit("addPortToMapping", {qvArray::text(prototype), qvArray::text(blockPath)}, result);
}

void StepFunctionEdits::removePortFromStepFunctionMapping(const std::string& prototype,
                                                          const std::string& blockPath,
                                                          std::u16string& result) {
  edit("removePortFromMapping", {qvArray::text(prototype), qvArray::text(blockPath)}, result);
}

void StepFunctionEdits::updateStepFunctionMapping(double modelHandle, const std::string& prototype,
                                                  std::u16string& result) {
  edit("updateMapping", {qvArray::scalar(modelHandle), qvArray::text(prototype)}, result);
}

}  // namespace codemapping_cpp
