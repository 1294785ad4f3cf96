#pragma once

#include <string>

#include "host/Export.hpp"

namespace codemapping_cpp {

// Edits of the step function's argument list, done by the host's step-function scripts. Each
// writes the script's answer to `result` when it is text and tells whether it was; a script
// error raises, leaving `result` as it was.
class CODEMAPPING_API StepFunctionEdits {
 public:
  // The prototype with an argument for the root port at `blockPath` (a full block path).
  static bool addPortToStepFunctionMapping(const std::string& prototype,
                                           const std::string& blockPath, std::u16string& result);
  // The prototype without the argument or output that names that port.
  static bool removePortFromStepFunctionMapping(const std::string& prototype,
                                                const std::string& blockPath,
                                                std::u16string& result);
  // The prototype without the arguments that no longer name a root port of the model.
  static bool updateStepFunctionMapping(double modelHandle, const std::string& prototype,
                                        std::u16string& result);
};

}  // namespace codemapping_cpp
