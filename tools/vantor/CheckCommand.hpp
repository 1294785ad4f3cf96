#pragma once

#include <string>

#include <vantor/model.hpp>

#include "Command.hpp"
#include "CompileCommand.hpp"

namespace vantor_cli {

// What `vantor check` asks: one of the package's checks, after a compile.
struct CheckRequest {
  CompileRequest compile{.target = "code"};
  std::string check;  // "chartix" or "modelref"
};

// Compiles the model as asked and runs the check on it and on every model it references; the
// first that raises ends it with its diagnostic. Another check name raises
// std::invalid_argument.
void runCheck(VNRootBD& model, const CheckRequest& request);

// "check MODEL chartix|modelref [--target none|simulation|code] [--accelerated]": compiles the
// model (for code unless asked otherwise) and runs one of the package's checks on it and on
// every model it references, as a build does; the first that raises ends it with its
// diagnostic.
Command checkCommand();

}  // namespace vantor_cli
