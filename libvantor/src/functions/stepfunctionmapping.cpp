// "tessal.mapping.internal.StepFunctionMapping.*": argument queries on a prototype text.
#include "functions/stepfunction_queries.hpp"
#include "script/script_arguments.hpp"

namespace vn::detail {

void registerStepFunctionMappingFunctions(ScriptFunctionTable& table) {
  registerStepFunctionQueries(
      table, "tessal.mapping.internal.StepFunctionMapping",
      [](const qvArray& text) { return prototype::parse(textArgument(text)); });
}

}  // namespace vn::detail
