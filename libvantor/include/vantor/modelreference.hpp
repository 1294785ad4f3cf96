#pragma once

#include <optional>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"

class VNBlock;

namespace mdlref {

// Readies the model of a model-reference block to be encapsulated in the C++ class of the
// model that references it. It can be when its model is loaded, compiled (a current form) and
// generates a C++ class; otherwise the answer names the block and the model
// ("vantor:mdlref:ModelNotLoaded", "ModelNotCompiled", "NotACppClass").
VANTOR_API std::optional<vn::Diagnostic> ModelRefSetupSubsysDWorkForCPPEncap(const VNBlock& block);

}  // namespace mdlref
