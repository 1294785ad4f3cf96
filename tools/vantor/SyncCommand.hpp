#pragma once

#include "Command.hpp"

namespace vantor_cli {

// "sync MODEL [-o OUT]": the whole-model synchronisation of the model's C++ mapping at edit
// time, as the host asks for it (vn::ModelMapping::sync).
Command syncCommand();

}  // namespace vantor_cli
