#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "checksum MODEL [--print | --json] [--target none|simulation|code] [--accelerated]": compiles
// the model and prints the structural checksum of its mappings.
Command checksumCommand();

}  // namespace vantor_cli
