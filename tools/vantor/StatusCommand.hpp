#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "status MODEL [--json]": whether the model's code generation uses the C++ mapping (as edited
// and as compiled last), whether a usable mapping exists, whether a legacy object is attached.
Command statusCommand();

}  // namespace vantor_cli
