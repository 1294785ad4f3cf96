#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "operations [NAME]": which host-facing free operations the loaded plug-in provides; asked for
// one, the answer is a diagnostic when the plug-in does not provide it.
Command operationsCommand();

}  // namespace vantor_cli
