// "tessal.mapping.internal.StepFunctionUtils.*": argument queries on a parse result.
#include "functions/stepfunction_queries.hpp"

namespace vn::detail {

void registerStepFunctionUtilsFunctions(ScriptFunctionTable& table) {
  registerStepFunctionQueries(table, "tessal.mapping.internal.StepFunctionUtils",
                              &prototype::fromScriptValue);
}

}  // namespace vn::detail
