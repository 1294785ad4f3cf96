// "tessal.mapping.internal.StepFunctionMapping.*": argument queries on a prototype text.
#include "functions/stepfunction_queries.hpp"
#include "script/script_arguments.hpp"

namespace vn::detail {

namespace {

// Callers ask one query per argument of the same text: the last text parsed is kept, so that
// asking about every argument parses it once rather than once per argument.
std::shared_ptr<const prototype::Prototype> parsedText(const qvArray& value) {
  thread_local std::string lastText;
  thread_local std::shared_ptr<const prototype::Prototype> lastParsed;
  std::string text = textArgument(value);
  if (!lastParsed || text != lastText) {
    lastParsed = std::make_shared<const prototype::Prototype>(prototype::parse(text));
    lastText = std::move(text);
  }
  return lastParsed;
}

}  // namespace

void registerStepFunctionMappingFunctions(ScriptFunctionTable& table) {
  registerStepFunctionQueries(table, "tessal.mapping.internal.StepFunctionMapping", &parsedText);
}

}  // namespace vn::detail
