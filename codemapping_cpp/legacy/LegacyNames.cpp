/*
 * Asks the host's scripts for the step prototype and the initializer name of a model that still
 * uses legacy prototype control. The two populate methods check that setting first, then pass the
 * model's handle to the by-handle methods, which do not check it.
 */
#include "legacy/LegacyNames.hpp"

#include <vantor/model.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "host/ScriptCalls.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kPrototypeFromLegacy =
    "tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy";
constexpr const char* kInitializeNameFromLegacy =
    "tessal.mapping.internal.StepFunctionMapping.getInitializeNameFromGXLFcnClass";

// The model, when its step-function prototype control setting is on.
const VNRootBD* modelWithPrototypeControl(const CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  return model && VNRootBDAPI::getGXLMdlStepFcnProtoCtrl(*model) ? model : nullptr;
}

}  // namespace

void LegacyNames::getPrototypefromLegacy(double modelHandle, std::string& prototype) {
  // callForOne raises on a script error, so the assignment below is reached only with a real
  // result.
  const qvArray result =
      ScriptCalls::callForOne(kPrototypeFromLegacy, {qvArray::scalar(modelHandle)});
  prototype = ScriptCalls::textResult(result);
}

std::optional<vn::Diagnostic> LegacyNames::getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                           qvArray* result) {
  // Holds one default element from the start, so that front() has something to give even if a
  // failing call fills in nothing.
  std::vector<qvArray> outputs(1);
  std::optional<vn::Diagnostic> error =
      vnsvFEVAL_NoThrow(kInitializeNameFromLegacy, 1, outputs, {qvArray::scalar(modelHandle)});
  // Written on failure as well, so the returned error has to be looked at before the value is
  // used.
  if (result) *result = outputs.front();
  return error;
}

std::u16string LegacyNames::populateStepPrototypeFromFPC(const CppModelMapping& mapping) {
  const VNRootBD* model = modelWithPrototypeControl(mapping);
  if (!model) return {};
  std::string prototype;
  getPrototypefromLegacy(model->getHandle(), prototype);
  return vn::utf8ToUtf16(prototype);
}

std::u16string LegacyNames::populateInitializeNameFromFPC(const CppModelMapping& mapping) {
  const VNRootBD* model = modelWithPrototypeControl(mapping);
  if (!model) return {};
  qvArray name;
  // A returned diagnostic makes the condition true: the error is dropped here and the name reads
  // as empty.
  if (getInitilzerNameFromGXLFcnClass(model->getHandle(), &name)) return {};
  return ScriptCalls::wideTextResult(name);
}

}  // namespace codemapping_cpp
