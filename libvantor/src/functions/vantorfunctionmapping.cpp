// "tessal.mapping.internal.VantorFunctionMapping.*": the function name inside a prototype.
#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/prototype.hpp"

namespace vn::detail {

namespace {
constexpr const char* kGet = "tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName";
constexpr const char* kSet = "tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName";
}  // namespace

// Both functions keep no state: they read their inputs as text and hand the result back as text,
// so a caller that sets a name must use the returned value, as its own input stays unchanged.
void registerVantorFunctionMappingFunctions(ScriptFunctionTable& table) {
  table[kGet] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kGet, args, 1);
    return std::vector<qvArray>{qvArray::text(prototype::functionNameOf(textArgument(args[0])))};
  };
  table[kSet] = [](int, const std::vector<qvArray>& args) {
    // Must come before args[1] is read, since indexing a vector does not check its bounds.
    checkArgumentCount(kSet, args, 2);
    return std::vector<qvArray>{
        qvArray::text(prototype::withFunctionName(textArgument(args[0]), textArgument(args[1])))};
  };
}

}  // namespace vn::detail
