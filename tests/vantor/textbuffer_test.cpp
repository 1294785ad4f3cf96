// The host's text buffer: what is written comes out whole and in order, whether it gathers in
// one string past the room it started with or is passed on in pieces, and room asked for while
// writing never loses what was written before.
#include <vantorsupport/textbuffer.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes pieces of every length from 0 to 300 (letters by their position in the whole text),
// in each of the three ways, and answers what a plain string gathers of the same.
std::string writeMixed(vn::TextBuffer& buffer) {
  std::string expected;
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string piece;
    for (std::size_t i = 0; i < length; ++i)
      piece += static_cast<char>('a' + (expected.size() + i) % 26);
    switch (length % 3) {
      case 0:
        buffer.append(piece);
        break;
      case 1:
        for (const char c : piece) buffer.put(c);
        break;
      default: {
        char* at = buffer.room(length + 7);  // more room than is written
        for (const char c : piece) *at++ = c;
        buffer.advance(at);
      }
    }
    expected += piece;
    EXPECT_EQ(buffer.size(), expected.size());
  }
  return expected;
}

TEST(TextBufferTest, GathersEverythingWrittenPastTheRoomItStartedWith) {
  for (const std::size_t expected : {std::size_t{0}, std::size_t{10}, std::size_t{1} << 20}) {
    vn::TextBuffer buffer(expected);
    const std::string written = writeMixed(buffer);
    // Room made in the middle keeps the text before it.
    buffer.expect(1 << 17);
    buffer.append("end");
    EXPECT_EQ(buffer.take(), written + "end") << "starting with room for " << expected;
  }
}

TEST(TextBufferTest, PassesTheTextOnInPiecesNoLongerThanAskedUnlessOneWriteIsLonger) {
  struct Received {
    std::vector<std::string> pieces;
  } received;
  const auto sink = [](void* context, std::string_view piece) {
    static_cast<Received*>(context)->pieces.emplace_back(piece);
  };
  constexpr std::size_t kPieceSize = 64;
  vn::TextBuffer buffer(sink, &received, kPieceSize);
  // The longest room asked for below is 307 bytes: no piece is longer but the one write of 1000.
  std::string written = writeMixed(buffer);
  buffer.expect(1 << 20);  // a buffer that passes its text on makes no room ahead
  const std::string longer(1000, 'x');
  buffer.append(longer);
  written += longer;
  buffer.flush();
  buffer.flush();  // nothing is left to pass on
  std::string passedOn;
  for (std::size_t i = 0; i < received.pieces.size(); ++i) {
    EXPECT_FALSE(received.pieces[i].empty()) << "piece " << i;
    if (received.pieces[i] != longer) {
      EXPECT_LE(received.pieces[i].size(), 307U) << "piece " << i;
    }
    passedOn += received.pieces[i];
  }
  EXPECT_EQ(passedOn, written);
  EXPECT_EQ(buffer.size(), written.size());
}

}  // namespace
