/*
 * Converts text between UTF-8 and UTF-16 and checks both the results and the diagnostics for
 * malformed input. Valid samples must survive in both directions; each malformed one must name the
 * position and value of the unit at fault.
 */
#include "vantor/text.hpp"

#include <gtest/gtest.h>

#include "vantor/diagnostic.hpp"

namespace {

struct RoundTrip {
  const char* utf8;
  std::u16string utf16;
};

TEST(Text, ConvertsBothWays) {
  // A hex escape takes in every hex digit that follows, so the literal is split before the "e",
  // which would otherwise join \x9F. The samples cover sequences of one to four bytes.
  const RoundTrip cases[] = {
      {"", u""},
      {"In1", u"In1"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       u"Gr\u00FC\u00DFe"},
      {"\xE6\xA8\xA1\xE5\x9E\x8B", u"\u6A21\u578B"},
      {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},  // outside the BMP: a surrogate pair
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(vn::utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(vn::utf16ToUtf8(utf16), utf8) << utf8;
    EXPECT_TRUE(vn::isValidUtf8(utf8)) << utf8;
  }
}

// Returns the first item of the diagnostic raised. When none is raised it records a failure and
// returns an empty item; ADD_FAILURE is used because the fatal assertions need a function
// returning void.
vn::DiagnosticItem conversionError(const auto& convert) {
  try {
    convert();
  } catch (const vn::IException& e) {
    return e.diagnostic().front();
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

TEST(Text, InvalidUtf8NamesTheOffendingByte) {
  struct Case {
    std::string text;
    std::string offset;
    std::string byte;
  };
  // The offset counts bytes from 0 to the start of the bad sequence, not to where it breaks off:
  // "abc" followed by E2 82 reports offset 3 and byte E2.
  const Case cases[] = {
      {"\xFF", "0", "FF"},          {"ab\xC3(", "2", "C3"},  // lead byte without its continuation
      {"abc\xE2\x82", "3", "E2"},                            // cut off at the end
      {"x\xED\xA0\x80", "1", "ED"},                          // an encoded surrogate
      {"\xC0\xAF", "0", "C0"},                               // overlong
      {"ok\x80", "2", "80"},                                 // stray continuation byte
  };
  for (const auto& [text, offset, byte] : cases) {
    EXPECT_FALSE(vn::isValidUtf8(text));
    const auto item = conversionError([&] { vn::utf8ToUtf16(text); });
    EXPECT_EQ(item.id(), "vantor:text:InvalidUTF8");
    EXPECT_EQ(item.args, (std::vector<std::string>{offset, byte}));
    EXPECT_NE(item.message.find("byte offset " + offset + " (byte 0x" + byte + ")"),
              std::string::npos)
        << item.message;
  }
}

TEST(Text, InvalidUtf16NamesTheUnpairedSurrogate) {
  struct Case {
    std::u16string text;
    std::string index;
    std::string unit;
  };
  // The index counts 16-bit units, not characters: the emoji in the last case fills units 0 and 1,
  // so the stray surrogate is at 2.
  const Case cases[] = {
      {u"a\xD800", "1", "D800"},  // lead surrogate at the end
      {u"\xD83Dx", "0", "D83D"},  // lead surrogate followed by no trail
      {u"ab\xDC00"
       "c",
       "2", "DC00"},                       // lone trail surrogate
      {u"\U0001F600\xDE00", "2", "DE00"},  // after a valid pair
  };
  for (const auto& [text, index, unit] : cases) {
    const auto item = conversionError([&] { vn::utf16ToUtf8(text); });
    EXPECT_EQ(item.id(), "vantor:text:InvalidUTF16");
    EXPECT_EQ(item.args, (std::vector<std::string>{index, unit}));
    EXPECT_EQ(item.message, "Invalid UTF-16 text: unpaired surrogate 0x" + unit +
                                " at unit index " + index + ".");
  }
}

}  // namespace
