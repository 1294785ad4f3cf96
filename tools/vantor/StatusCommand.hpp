#pragma once

#include <nlohmann/json.hpp>

#include "Command.hpp"

class VNRootBD;

namespace vantor_cli {

// "status MODEL [--json]": whether the model's code generation uses the C++ mapping (as edited
// and as compiled last), whether a usable mapping exists, whether a legacy object is attached.
Command statusCommand();

// What the plug-in answers about the model, one boolean each: usesCppMapping,
// usesCppMappingCompiled, usableMapping, legacyObject.
nlohmann::ordered_json statusOf(const VNRootBD& model);

}  // namespace vantor_cli
