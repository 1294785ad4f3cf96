#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "edit MODEL add-block JSON | remove-block PATH [--silent] | set-block PATH KEY=VALUE... |
// move-block PATH OTHER_MODEL [--other-output OUT]" [-o OUT]: the host's edits of a model, which
// tell its mappings (vn::edit); with --events, each hook an edit calls is printed too.
Command editCommand();

}  // namespace vantor_cli
