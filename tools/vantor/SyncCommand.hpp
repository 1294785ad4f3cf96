#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "sync MODEL [-o OUT]": the whole-model synchronisation of the model's C++ mapping at edit
// time, as the host asks for it (vn::ModelMapping::sync).
Command syncCommand();

// What it does to the session's model: the whole-model pass, after which the mapping is the
// model's own.
void syncMapping(Session& session);

}  // namespace vantor_cli
