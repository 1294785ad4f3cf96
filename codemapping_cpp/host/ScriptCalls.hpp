#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <vantor/qvarray.hpp>

// Calling the host's script functions by name, and reading their results.
namespace codemapping_cpp::ScriptCalls {

// Calls a script function for one output through the non-throwing call; a returned diagnostic
// is raised as the host's exception.
qvArray callForOne(std::string_view function, const std::vector<qvArray>& inputs);

// A char-array result as text; any other result is the empty text.
std::u16string wideTextResult(const qvArray& result);
std::string textResult(const qvArray& result);
// The first element of an int32 result; any other result raises
// "QNCall_NoThrow: Expected type is qvINT32_ARRAY, but qvArray has type ...".
std::int32_t int32Result(const qvArray& result);

// The host's name of a value's class ("qvDOUBLE_ARRAY", "qvCHARACTER_ARRAY", ...).
std::string qvClassName(const qvArray& value);

}  // namespace codemapping_cpp::ScriptCalls
