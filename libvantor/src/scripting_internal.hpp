#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/handle.hpp"
#include "vantor/model.hpp"
#include "vantor/qvarray.hpp"
#include "vantor/script.hpp"

// Shared by the class-system and script-function sources of the host; not exported.
namespace vn::detail {

using ScriptFunctionTable = std::map<std::string, ScriptFunction, std::less<>>;

// Each family of host script functions adds its functions to the registry's initial table.
void registerNotifyFunctions(ScriptFunctionTable& table);
void registerLegacyFunctions(ScriptFunctionTable& table);
void registerFunctionBlockFunctions(ScriptFunctionTable& table);
void registerDDSFunctions(ScriptFunctionTable& table);

// The object of a 1-by-1 object value; anything else, or a deleted object, raises.
mi::Handle& scalarObject(const qvArray& value);

// Raises "vantor:script:WrongArgumentCount" unless `args` has one of the counts allowed.
void checkArgumentCount(std::string_view function, const std::vector<qvArray>& args,
                        std::initializer_list<std::size_t> allowed);
// The model a numeric model handle names; anything else raises "vantor:script:NotAModel".
VNRootBD& modelArgument(std::string_view function, const qvArray& value);

}  // namespace vn::detail
