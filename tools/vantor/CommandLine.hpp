#pragma once

#include "Command.hpp"

namespace vantor_cli {

// Parses the command line (global options before or after the command), loads the plug-in,
// the model of a command that takes one, and runs the command. Gives the exit code: 0
// success, 1 a diagnostic, 2 a usage error (an unknown command names the nearest one).
int runCommandLine(const CommandRegistry& commands, int argc, char** argv);

}  // namespace vantor_cli
