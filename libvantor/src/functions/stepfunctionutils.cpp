// "tessal.mapping.internal.StepFunctionUtils.*": argument queries on a parse result.
#include "functions/stepfunction_queries.hpp"

namespace vn::detail {

void registerStepFunctionUtilsFunctions(ScriptFunctionTable& table) {
  registerStepFunctionQueries(
      table, "tessal.mapping.internal.StepFunctionUtils", [](const qvArray& value) {
        return std::make_shared<const prototype::Prototype>(prototype::fromScriptValue(value));
      });
}

}  // namespace vn::detail
