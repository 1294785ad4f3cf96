#include "vantor/script.hpp"

#include "script/scripting_internal.hpp"
#include "vantor/hostcalls.hpp"

namespace vn {

namespace {

detail::ScriptFunctionTable& scriptFunctions() {
  static detail::ScriptFunctionTable table = [] {
    detail::ScriptFunctionTable builtIn;
    detail::registerNotifyFunctions(builtIn);
    detail::registerLegacyFunctions(builtIn);
    detail::registerLegacyArgumentFunctions(builtIn);
    detail::registerFunctionBlockFunctions(builtIn);
    detail::registerDDSFunctions(builtIn);
    detail::registerParserFunctions(builtIn);
    detail::registerVantorFunctionMappingFunctions(builtIn);
    detail::registerStepFunctionUtilsFunctions(builtIn);
    detail::registerStepFunctionMappingFunctions(builtIn);
    detail::registerStepFunctionEdits(builtIn);
    detail::registerValidationFunctions(builtIn);
    return builtIn;
  }();
  return table;
}

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:script", key, std::move(args)));
}

std::vector<qvArray> run(const ScriptFunction& function, int nargout,
                         const std::vector<qvArray>& args) {
  try {
    return function(nargout, args);
  } catch (const IException&) {
    throw;
  } catch (...) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::fromCurrentException());
  }
}

}  // namespace

void registerScriptFunction(std::string name, ScriptFunction function) {
  scriptFunctions().insert_or_assign(std::move(name), std::move(function));
}

void unregisterScriptFunction(std::string_view name) {
  auto& table = scriptFunctions();
  if (auto it = table.find(name); it != table.end()) table.erase(it);
}

const ScriptFunction* findScriptFunction(std::string_view name) {
  auto& table = scriptFunctions();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

ScopedScriptFunction::ScopedScriptFunction(std::string name, ScriptFunction replacement)
    : name_(std::move(name)) {
  if (const ScriptFunction* current = findScriptFunction(name_)) previous_ = *current;
  registerScriptFunction(name_, std::move(replacement));
}

ScopedScriptFunction::~ScopedScriptFunction() {
  if (previous_) {
    registerScriptFunction(name_, std::move(*previous_));
  } else {
    unregisterScriptFunction(name_);
  }
}

}  // namespace vn

void vnsvFEVAL(std::string_view name, int nlhs, std::vector<qvArray>& plhs,
               const std::vector<qvArray>& prhs) {
  vn::noteHostCall(vn::HostCallKind::ScriptFunction, {}, name);
  const vn::ScriptFunction* found = vn::findScriptFunction(name);
  if (!found) vn::raise("UndefinedFunction", {std::string(name)});
  // A copy: the function may replace itself in the registry while it runs.
  const vn::ScriptFunction function = *found;
  const std::size_t wanted = nlhs > 0 ? static_cast<std::size_t>(nlhs) : 0;
  std::vector<qvArray> outputs = vn::run(function, nlhs, prhs);
  if (outputs.size() < wanted) {
    vn::raise("TooManyOutputs",
              {std::string(name), std::to_string(wanted), std::to_string(outputs.size())});
  }
  outputs.resize(wanted);
  plhs = std::move(outputs);
}

std::optional<vn::Diagnostic> vnsvFEVAL_NoThrow(std::string_view name, int nlhs,
                                                std::vector<qvArray>& plhs,
                                                const std::vector<qvArray>& prhs) {
  try {
    vnsvFEVAL(name, nlhs, plhs, prhs);
    return std::nullopt;
  } catch (const vn::IException& error) {
    return error.diagnostic();
  } catch (...) {
    return vn::Diagnostic::fromCurrentException();
  }
}
