#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "check MODEL chartix|modelref [--target none|simulation|code] [--accelerated]": compiles the
// model (for code unless asked otherwise) and runs one of the package's checks on it and on
// every model it references, as a build does; the first that raises ends it with its
// diagnostic.
Command checkCommand();

}  // namespace vantor_cli
