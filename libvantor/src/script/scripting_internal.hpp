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
void registerLegacyArgumentFunctions(ScriptFunctionTable& table);
void registerFunctionBlockFunctions(ScriptFunctionTable& table);
void registerDDSFunctions(ScriptFunctionTable& table);
void registerParserFunctions(ScriptFunctionTable& table);
void registerVantorFunctionMappingFunctions(ScriptFunctionTable& table);
void registerStepFunctionUtilsFunctions(ScriptFunctionTable& table);
void registerStepFunctionMappingFunctions(ScriptFunctionTable& table);
void registerStepFunctionEdits(ScriptFunctionTable& table);
void registerValidationFunctions(ScriptFunctionTable& table);

// The object of a 1-by-1 object value; anything else, or a deleted object, raises.
mi::Handle& scalarObject(const qvArray& value);

}  // namespace vn::detail
