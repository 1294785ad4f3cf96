#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "run [SCRIPT]": the commands of a script file (or of standard input), one per line, in one
// process against one model: `load MODEL` loads it, and every command a script may use works on
// it. Blank lines and lines starting with # are skipped. The first failing line ends the run
// with its exit code, naming the script and the line; nothing is written but by `save`.
Command runCommand(const CommandRegistry& commands);

}  // namespace vantor_cli
