// "tessal.mapping.internal.StepFunctionMapping.*": argument queries on a prototype text.
#include "script_arguments.hpp"
#include "stepfunction_queries.hpp"

namespace vn::detail {

void registerStepFunctionMappingFunctions(ScriptFunctionTable& table) {
  registerStepFunctionQueries(
      table, "tessal.mapping.internal.StepFunctionMapping",
      [](const qvArray& text) { return prototype::parse(textArgument(text)); });
}

}  // namespace vn::detail
