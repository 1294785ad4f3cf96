#pragma once

#include <string>
#include <string_view>

#include "vantor/export.hpp"

// Conversions between the host's narrow (UTF-8) and wide (UTF-16) texts. Invalid input is
// never guessed at: it raises vn::IException with the key "vantor:text:InvalidUTF8" or
// "vantor:text:InvalidUTF16".
namespace vn {

VANTOR_API std::u16string utf8ToUtf16(std::string_view text);
VANTOR_API std::string utf16ToUtf8(std::u16string_view text);
VANTOR_API bool isValidUtf8(std::string_view text);

}  // namespace vn
