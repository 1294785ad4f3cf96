#pragma once

#include <string>

#include "host/Export.hpp"

class VNRootBD;
class VNCompBD;

namespace codemapping_cpp {

class CppModelMapping;

// Whether a model's code generation uses the C++ mapping, and its validation before and during
// code generation.
class CODEMAPPING_API CppValidation {
 public:
  // False for no model, for a model configured for AUTOSAR or not generating C++ class code.
  // With `compiled`, also false unless the model's compiled form (even stale) is a
  // model-reference build without acceleration whose target type is not 1.
  static bool UsesCppMapping(const VNRootBD* model, bool compiled);
  // The model's compiled form (even stale) is a model-reference build, not accelerated, whose
  // target type is not 1.
  static bool isCompiledForCppClass(const VNRootBD& model);
  // The model's active C++ mapping while it is fit to be used: null for no model or a false
  // flag, and while the mapping is not in use, the model loads, an edit holds it busy or it is
  // being destroyed.
  static CppModelMapping* getMappingIfValid(const VNRootBD* model, bool flag);
  // Asks the host's validation function about the model at `stage`. A failing call raises its
  // own diagnostic; an answer other than a logical true raises
  // "Vantor:Engine:GXLCGCPPClassGenValidateError" with the model's name and the answer's text.
  // Nothing for no model.
  static void runValidation(VNRootBD* model, const std::string& stage);
  // The validation at the end of a build. First each model-reference block of the compiled
  // model, system by system, must have its model ready to be part of the C++ class (loaded,
  // compiled, generating a C++ class): the first that is not raises its diagnostic, which
  // names the block and the model. Then runValidation at "finalvalidation" unless the model
  // is configured for AUTOSAR. Nothing for no compiled model.
  static void FinalValidation(const VNCompBD* compiled);
};

}  // namespace codemapping_cpp
