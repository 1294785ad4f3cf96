#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor_cli {

// The words of one line of a script, split as a shell splits them: blanks separate words;
// 'single quotes' keep everything; "double quotes" keep everything but \" and \\; a
// backslash outside quotes keeps the next character; '#' at the start of a word begins a
// comment. An open quote raises UsageError.
std::vector<std::string> splitScriptLine(std::string_view line);

}  // namespace vantor_cli
