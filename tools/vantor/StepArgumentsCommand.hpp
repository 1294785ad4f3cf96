#pragma once

#include <nlohmann/json.hpp>

#include "Command.hpp"

namespace vn {
class ModelMapping;
}

namespace vantor_cli {

// "argspecs MODEL [--json]": the step function's argument cache, as the mapping keeps it once
// populateFPCData has brought it in line with the step function: each argument's position,
// port, category and qualifier.
Command stepArgumentsCommand();

// Runs the mapping's populateFPCData, then lists its cache: one object per argument with
// position, port ("Inport" or "Outport" and its number from 1), category, qualifier and name.
nlohmann::ordered_json stepArgSpecsOf(vn::ModelMapping& mapping);

}  // namespace vantor_cli
