#pragma once

#include <string>
#include <vector>

#include "Command.hpp"
#include "CompileCommand.hpp"

namespace vantor_cli {

// "validate MODEL [--stage TEXT | --final | --fpc MODE] [--target none|simulation|code]
// [--accelerated]": validates the model's C++ mapping through the plug-in, as the host does
// before code generation, and prints each problem as "file: error: path: message". With --fpc
// the mapping's validateFPC validates it and, for "codegen", the step function's arguments.
Command validateCommand();

// What a validation asks of the plug-in: its runValidation at `stage`, or, when `final`, its
// FinalValidation of the model compiled as `compile` asks, or, when `fpc` is not empty, the
// model mapping's validateFPC in that mode.
struct ValidateRequest {
  CompileRequest compile;
  std::string stage = "codegen";
  bool final = false;
  std::string fpc;
};

// The problems the validation finds, one "path: message" each; none when the mapping passes.
// Any other diagnostic, and a failed validation that names no problem, is raised as it is.
std::vector<std::string> validationProblems(VNRootBD& model, const ValidateRequest& request);

}  // namespace vantor_cli
