#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "serve MODEL [--port N] [-o OUT] [--bind ADDRESS]": the editor. A local HTTP server on the
// model whose page edits its mapping as tables (docs/editor.md).
Command serveCommand();

}  // namespace vantor_cli
