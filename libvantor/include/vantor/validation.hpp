#pragma once

#include <string>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"

class VNRootBD;

// The host's validation of a model's C++ code mapping before code generation, behind the
// script function "tessal.dictionary.internal.runCppValidation". docs/validation.md lists
// the rules.
namespace vn::validation {

inline constexpr const char* kRunCppValidation = "tessal.dictionary.internal.runCppValidation";

struct Problem {
  // The property path of the object at fault, as in "OutputFunctionMappings(1).Prototype".
  std::string path;
  DiagnosticItem item;

  // "path: message", one line of the validation function's answer.
  std::string line() const { return path + ": " + item.message; }
};

// The problems of the model's active C++ code mapping (key "CppModelMapping"), in the order of
// the rules; none for a model without one. The mapping is read through the class system,
// property by property, whether the feature switches offer the properties or not; nothing
// changes.
VANTOR_API std::vector<Problem> validateCppMapping(const VNRootBD& model);

}  // namespace vn::validation
