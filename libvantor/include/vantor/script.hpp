#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

namespace vn {

// A native script function: the requested number of outputs and the inputs; gives the outputs.
using ScriptFunction =
    std::function<std::vector<qvArray>(int nargout, const std::vector<qvArray>& args)>;

// The registry holds every host script function from the start; registering a name replaces it.
VANTOR_API void registerScriptFunction(std::string name, ScriptFunction function);
VANTOR_API void unregisterScriptFunction(std::string_view name);
VANTOR_API const ScriptFunction* findScriptFunction(std::string_view name);

// Replaces a script function for a scope, then restores the previous one (tests).
class VANTOR_API ScopedScriptFunction {
 public:
  ScopedScriptFunction(std::string name, ScriptFunction replacement);
  ~ScopedScriptFunction();
  ScopedScriptFunction(const ScopedScriptFunction&) = delete;
  ScopedScriptFunction& operator=(const ScopedScriptFunction&) = delete;

 private:
  std::string name_;
  std::optional<ScriptFunction> previous_;
};

}  // namespace vn

// Calls a script function by name; fills `plhs` with `nlhs` outputs. Errors raise IException.
VANTOR_API void vnsvFEVAL(std::string_view name, int nlhs, std::vector<qvArray>& plhs,
                          const std::vector<qvArray>& prhs);
// As vnsvFEVAL, but an error is returned instead of raised.
VANTOR_API std::optional<vn::Diagnostic> vnsvFEVAL_NoThrow(std::string_view name, int nlhs,
                                                           std::vector<qvArray>& plhs,
                                                           const std::vector<qvArray>& prhs);
