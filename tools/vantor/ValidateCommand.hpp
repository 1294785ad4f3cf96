#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "validate MODEL [--stage TEXT | --final] [--target none|simulation|code] [--accelerated]":
// validates the model's C++ mapping through the plug-in, as the host does before code
// generation, and prints each problem as "file: error: path: message".
Command validateCommand();

}  // namespace vantor_cli
