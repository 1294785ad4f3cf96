/*
 * Decides whether a model uses the C++ mapping, hands out that mapping while it is usable, and
 * runs the host's validation script. Queries answer with false or null, whereas validation reports
 * failure by throwing, so a caller of FinalValidation must expect an exception from either of its
 * two steps.
 */
#include "validation/CppValidation.hpp"

#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/modelreference.hpp>
#include <vantor/script.hpp>
#include <vantor/tessalmapping_core.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kValidationFunction = "tessal.dictionary.internal.runCppValidation";

// Only a logical scalar true passes: a number 1 is no answer.
bool isLogicalTrue(const qvArray& answer) {
  // Type and element count are tested first, so toLogical is only asked of a logical scalar; an
  // empty or multi-element logical is refused.
  return answer.type() == qvArray::Type::Logical && answer.numel() == 1 && answer.toLogical();
}

void setUpModelReferences(const VNCompBD& compiled) {
  for (const VNCompSystem& system : compiled.getSystems())
    for (const VNBlock* block : system.modelReferenceBlocks)
      if (const auto failure = mdlref::ModelRefSetupSubsysDWorkForCPPEncap(*block))
        vnsvThrowIExceptionFromDiagnostic(*failure);
}

}  // namespace

bool CppValidation::isCompiledForCppClass(const VNRootBD& model) {
  const VNCompBD* compiled = model.getCompBd(true);
  return compiled && compiled->isModelReferenceBuild() &&
         !compiled->compileSupportsAcceleration() && model.getMdlRefTgtType() != 1;
}

bool CppValidation::UsesCppMapping(const VNRootBD* model, bool compiled) {
  if (!model || VNRootBDAPI::getGXLAutosarCtrl(*model) ||
      !VNRootBDAPI::getIsCPPClassGenMode(*model))
    return false;
  // Without `compiled` the configuration alone decides, so a model that has not been compiled can
  // still pass.
  return !compiled || isCompiledForCppClass(*model);
}

CppModelMapping* CppValidation::getMappingIfValid(const VNRootBD* model, bool flag) {
  if (!model || !flag) return nullptr;
  const vn::MappingManager* manager = tessalmapping_core::getMappingManager(model);
  if (!manager) return nullptr;
  // The cast also gives null when no mapping is active under the key, or when the active one is of
  // another class.
  auto* mapping =
      dynamic_cast<CppModelMapping*>(manager->getActiveModelMapping(CppModelMapping::getKey()));
  // The null test must stay first, since isInUse reads the mapping. Destroy stages 0 and 1 still
  // give the mapping; stage 2 gives null.
  if (!mapping || !mapping->isInUse() || model->isLoading() || model->isEditBusy() ||
      model->getDestroyStage() > 1)
    return nullptr;
  return mapping;
}

void CppValidation::runValidation(VNRootBD* model, const std::string& stage) {
  if (!model) return;
  std::vector<qvArray> answer;
  if (const auto failure =
          vnsvFEVAL_NoThrow(kValidationFunction, 2, answer,
                            {qvArray::scalar(model->getHandle()), qvArray::text(stage)}))
    vnsvThrowIExceptionFromDiagnostic(*failure);
  // The first answer is the verdict, the second the message text. An empty answer counts as a
  // failure and is reported with empty text.
  if (!answer.empty() && isLogicalTrue(answer.front())) return;
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
      "Vantor:Engine", "GXLCGCPPClassGenValidateError",
      {vn::utf16ToUtf8(model->getName()), answer.size() > 1 ? answer[1].toUtf8() : ""}));
}

void CppValidation::FinalValidation(const VNCompBD* compiled) {
  if (!compiled) return;
  // Throws on the first model reference that fails, so the script below runs only once all of them
  // are set up.
  setUpModelReferences(*compiled);
  VNRootBD& model = compiled->getRootBD();
  if (!VNRootBDAPI::getGXLAutosarCtrl(model)) runValidation(&model, "finalvalidation");
}

}  // namespace codemapping_cpp
