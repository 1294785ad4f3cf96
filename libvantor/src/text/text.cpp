#include "vantor/text.hpp"

#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "vantor/diagnostic.hpp"

namespace vn {
namespace {

std::string hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

[[noreturn]] void throwInvalidUtf8(std::string_view text) {
  const auto bad = utf8::find_invalid(text.begin(), text.end());
  const auto offset = static_cast<std::size_t>(bad - text.begin());
  const auto byte = bad == text.end() ? 0u : static_cast<unsigned char>(*bad);
  throw IException(
      Diagnostic::create("vantor:text", "InvalidUTF8", {std::to_string(offset), hex(byte, 2)}));
}

// Most texts of a model are ASCII, which both encodings spell unit for unit.
template <typename Unit>
bool isAscii(std::basic_string_view<Unit> text) {
  return std::ranges::all_of(text, [](Unit unit) { return static_cast<unsigned>(unit) < 0x80; });
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  if (isAscii(text)) return std::u16string(text.begin(), text.end());
  try {
    return utf8::utf8to16(text);
  } catch (const utf8::exception&) {
    throwInvalidUtf8(text);
  }
}

std::string utf16ToUtf8(std::u16string_view text) {
  if (isAscii(text)) return std::string(text.begin(), text.end());
  std::string converted;
  try {
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(converted));
    return converted;
  } catch (const utf8::exception&) {
    // Everything before the bad unit is already converted; its length in UTF-16 locates it.
    const auto index = utf8::utf8to16(converted).size();
    throw IException(Diagnostic::create("vantor:text", "InvalidUTF16",
                                        {std::to_string(index), hex(text[index], 4)}));
  }
}

bool isValidUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

}  // namespace vn
