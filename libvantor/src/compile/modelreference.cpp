/*
 * Decides whether a block's referenced model can be used as a C++ class: the first obstacle comes
 * back as a diagnostic, and nullopt means there is none.
 */
#include "vantor/modelreference.hpp"

#include <string>

#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace mdlref {

std::optional<vn::Diagnostic> ModelRefSetupSubsysDWorkForCPPEncap(const VNBlock& block) {
  const std::string path = vn::utf16ToUtf8(block.getFormattedPath());
  const VNRootBD* model = block.getReferencedModel();
  // This test comes first because the later ones read through the pointer.
  if (!model)
    return vn::Diagnostic::create("vantor:mdlref", "ModelNotLoaded",
                                  {path, block.spec().modelFile});
  const std::string name = vn::utf16ToUtf8(model->getName());
  if (!model->getCompBd())
    return vn::Diagnostic::create("vantor:mdlref", "ModelNotCompiled", {path, name});
  if (!VNRootBDAPI::getIsCPPClassGenMode(*model))
    return vn::Diagnostic::create("vantor:mdlref", "NotACppClass", {path, name});
  return std::nullopt;
}

}  // namespace mdlref
