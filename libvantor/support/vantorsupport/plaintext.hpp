#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vn {

namespace detail {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether a byte of `word` is below `limit` (at most 128), as a word with the high bit of such
// bytes set: exact for whether there is one at all.
constexpr std::uint64_t bytesBelow(std::uint64_t word, std::uint8_t limit) {
  return (word - kEveryByte * limit) & ~word & kHighBits;
}

constexpr std::uint64_t bytesEqual(std::uint64_t word, char byte) {
  return bytesBelow(word ^ (kEveryByte * static_cast<std::uint8_t>(byte)), 1);
}

}  // namespace detail

// Whether JSON quotes the byte as it is, as a part of plain ASCII text.
constexpr bool isPlainJsonByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// Whether the text is printable ASCII without quotes or backslashes, which JSON quotes as it
// is: no control character, no byte of a longer UTF-8 sequence. Eight bytes are looked at a
// time, as most texts a model holds are plain.
inline bool isPlainJsonText(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & detail::kHighBits) | detail::bytesBelow(word, 0x20) |
        detail::bytesEqual(word, '"') | detail::bytesEqual(word, '\\'))
      return false;
  }
  for (; at < text.size(); ++at)
    if (!isPlainJsonByte(text[at])) return false;
  return true;
}

}  // namespace vn
