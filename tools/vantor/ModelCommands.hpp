#pragma once

#include "Command.hpp"

namespace vantor_cli {

// Commands on a loaded model and its mapping.
Command showCommand();
Command getCommand();
Command setCommand();
Command callCommand();
Command describeCommand();
Command saveCommand();
// Scripts only: loads the model the commands after it work on.
Command loadCommand();

}  // namespace vantor_cli
