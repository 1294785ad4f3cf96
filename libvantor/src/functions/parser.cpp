// "tessal.parser.Parser.doit": a prototype's parse result, for the step-function queries.
#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/prototype.hpp"

namespace vn::detail {

namespace {
constexpr const char* kDoit = "tessal.parser.Parser.doit";
}  // namespace

void registerParserFunctions(ScriptFunctionTable& table) {
  table[kDoit] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kDoit, args, 1);
    return std::vector<qvArray>{prototype::toScriptValue(prototype::parse(textArgument(args[0])))};
  };
}

}  // namespace vn::detail
