#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vn {

// Text written piece by piece into room that is there already: a piece checks its room once and
// is copied in place, with no call per character. The text either gathers in one string, which
// grows by doubling beyond the room asked for at the start, or is passed on to a sink in
// pieces of a fixed size, so that a long text needs no more memory than a piece.
class TextBuffer {
 public:
  // Where a passed-on piece goes: `context` as given, and the piece.
  using Sink = void (*)(void* context, std::string_view piece);

  // Gathers the text, with room for `expected` bytes to start with.
  explicit TextBuffer(std::size_t expected = 0) { reserve(expected); }
  // Passes the text on to `sink` in pieces of `pieceSize` bytes; flush() passes the rest.
  TextBuffer(Sink sink, void* context, std::size_t pieceSize)
      : sink_(sink), context_(context), pieceSize_(pieceSize) {}
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // At least `count` writable bytes at the end of the text; advance() then tells how many were
  // written. The pointer holds until the next call.
  char* room(std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count) makeRoom(count);
    return at_;
  }
  void advance(char* to) { at_ = to; }

  void put(char c) {
    room(1);
    *at_++ = c;
  }
  void append(std::string_view piece) {
    if (piece.empty()) return;  // no room may have been made yet
    std::memcpy(room(piece.size()), piece.data(), piece.size());
    at_ += piece.size();
  }

  // Room for `count` more bytes of a gathered text, made now, while the text is short, rather
  // than by growing once it is long. The room is not touched until it is written.
  void expect(std::size_t count) {
    if (sink_) return;
    const std::size_t used = written();
    text_.resize(used);
    reserve(used + count);
    at_ = end_ = text_.data() + used;
  }

  // The bytes written so far, passed on or gathered.
  std::size_t size() const { return passedOn_ + written(); }
  // Passes what has gathered on to the sink, if there is one.
  void flush() {
    if (!sink_ || written() == 0) return;
    sink_(context_, {text_.data(), written()});
    passedOn_ += written();
    at_ = text_.data();
  }
  // The gathered text; the buffer is empty afterwards.
  std::string take() {
    text_.resize(written());
    at_ = end_ = nullptr;
    return std::move(text_);
  }

 private:
  // The window past the written text grows by a piece at a time, so that what the string zeroes
  // when it grows is in the cache when it is written over.
  static constexpr std::size_t kWindow = 1 << 16;

  // Room for a long text is asked of the system in huge pages where it gives them: the text is
  // written from start to end, and a page fault per small page would cost more than writing it.
  void reserve(std::size_t bytes) {
    if (bytes <= text_.capacity()) return;
    text_.reserve(bytes);
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    if (text_.capacity() < 4 * kHugePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(text_.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + text_.capacity()) & ~(kHugePage - 1);
    // Only advice: where huge pages are not to be had, small ones serve.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }

  std::size_t written() const { return at_ ? static_cast<std::size_t>(at_ - text_.data()) : 0; }

  void makeRoom(std::size_t count) {
    if (sink_) {
      flush();
      if (text_.size() < std::max(count, pieceSize_)) text_.resize(std::max(count, pieceSize_));
      at_ = text_.data();
      end_ = text_.data() + text_.size();
      return;
    }
    const std::size_t used = written();
    text_.resize(used + std::max(count, kWindow));
    at_ = text_.data() + used;
    end_ = text_.data() + text_.size();
  }

  std::string text_;  // the written bytes, then the room behind them
  char* at_ = nullptr;
  char* end_ = nullptr;
  Sink sink_ = nullptr;
  void* context_ = nullptr;
  std::size_t pieceSize_ = 0;
  std::size_t passedOn_ = 0;
};

}  // namespace vn
