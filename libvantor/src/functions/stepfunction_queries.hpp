#pragma once

#include <memory>
#include <string>

#include "script/scripting_internal.hpp"
#include "vantor/prototype.hpp"

namespace vn::detail {

// How a family of step-function queries receives its prototype: as a parse result or as text.
// Shared, so that a reader may keep what it read for the next query on the same prototype.
using PrototypeReader = std::shared_ptr<const prototype::Prototype> (*)(const qvArray& value);

// Registers family + ".getArgName", ".getQualifier", ".getCategory", ".getVNObjectType",
// ".getNumArgs" and ".getCppPortNum".
void registerStepFunctionQueries(ScriptFunctionTable& table, const std::string& family,
                                 PrototypeReader read);

}  // namespace vn::detail
