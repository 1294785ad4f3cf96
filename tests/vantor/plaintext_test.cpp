// The host's scan for plain JSON text: it answers as a look at each byte does, for every byte
// value at every position of texts that fill none, some or several of its eight-byte words.
#include <vantorsupport/plaintext.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

bool plainByteByByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

TEST(PlainTextTest, AnswersAsEveryByteLookedAtDoes) {
  EXPECT_TRUE(vn::isPlainJsonText(""));
  for (std::size_t length = 1; length <= 19; ++length)
    for (std::size_t at = 0; at < length; ++at)
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(vn::isPlainJsonText(text), plainByteByByte(text))
            << "byte " << byte << " at " << at << " of " << length;
      }
}

}  // namespace
