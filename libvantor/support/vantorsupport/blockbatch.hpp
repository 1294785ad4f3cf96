#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace vn {

namespace detail {

// The first and the last Width bytes of a piece of Width to 2 * Width bytes, which may overlap.
template <std::size_t Width>
void copyEnds(unsigned char* to, const unsigned char* from, std::size_t length) {
  unsigned char first[Width];
  unsigned char last[Width];
  std::memcpy(first, from, Width);
  std::memcpy(last, from + length - Width, Width);
  std::memcpy(to, first, Width);
  std::memcpy(to + length - Width, last, Width);
}

// `value`'s low ByteCount bytes, low byte first whatever the machine's order.
template <std::size_t ByteCount>
void storeLittleEndian(unsigned char* to, std::uint64_t value) {
  static_assert(ByteCount <= 8);
  for (std::size_t i = 0; i < ByteCount; ++i) to[i] = static_cast<unsigned char>(value >> 8 * i);
}

}  // namespace detail

// Copies a piece of any length; one of up to 64 bytes without a call, as most pieces of a batch
// are a few dozen bytes.
inline void copyBytes(unsigned char* to, const unsigned char* from, std::size_t length) {
  if (length > 64) {
    std::memcpy(to, from, length);
  } else if (length >= 32) {
    detail::copyEnds<32>(to, from, length);
  } else if (length >= 16) {
    detail::copyEnds<16>(to, from, length);
  } else if (length >= 8) {
    detail::copyEnds<8>(to, from, length);
  } else if (length >= 4) {
    detail::copyEnds<4>(to, from, length);
  } else if (length != 0) {
    to[0] = from[0];
    to[length / 2] = from[length / 2];
    to[length - 1] = from[length - 1];
  }
}

// Bytes that come in many short pieces, gathered into whole blocks for a block function (a
// hash's compression): the function runs over a batch of blocks per call, not once or twice per
// piece, and a piece of a few bytes costs one copy. `Consume` is called as
// consume(const unsigned char* bytes, std::size_t length) with a length that is a whole number
// of blocks; it sees the bytes in the order they were appended. Of a piece longer than a batch,
// the whole blocks after those that complete the current batch go to it from where they lie.
template <class Consume, std::size_t BlockSize, std::size_t BlockCount>
class BlockBatch {
 public:
  static constexpr std::size_t kCapacity = BlockSize * BlockCount;
  // A batch holds a piece of the longest copy without a call.
  static_assert(BlockSize > 0 && kCapacity >= 64);

  explicit BlockBatch(Consume consume) : consume_(std::move(consume)) {}
  // A copy would hand the same bytes on twice.
  BlockBatch(const BlockBatch&) = delete;
  BlockBatch& operator=(const BlockBatch&) = delete;

  void append(const void* bytes, std::size_t length) {
    if (length <= kCapacity - used_) {
      copyBytes(bytes_ + used_, static_cast<const unsigned char*>(bytes), length);
      used_ += length;
    } else {
      appendOverflowing(static_cast<const unsigned char*>(bytes), length);
    }
  }
  // The low ByteCount bytes of `value`, low byte first whatever the machine's order.
  template <std::size_t ByteCount>
  void appendLittleEndian(std::uint64_t value) {
    appendHeaded<ByteCount>(value, nullptr, 0);
  }
  // appendLittleEndian<HeadBytes>(head), then append(bytes, length), with one test of room: a
  // frame's head and what it frames, say.
  template <std::size_t HeadBytes>
  void appendHeaded(std::uint64_t head, const void* bytes, std::size_t length) {
    if (HeadBytes + length <= kCapacity - used_) {
      unsigned char* to = bytes_ + used_;
      detail::storeLittleEndian<HeadBytes>(to, head);
      copyBytes(to + HeadBytes, static_cast<const unsigned char*>(bytes), length);
      used_ += HeadBytes + length;
    } else {
      unsigned char headBytes[HeadBytes];
      detail::storeLittleEndian<HeadBytes>(headBytes, head);
      appendOverflowing(headBytes, HeadBytes);
      append(bytes, length);
    }
  }

  // The bytes appended and not yet consumed, in order: at most one batch.
  std::span<const unsigned char> pending() const { return {bytes_, used_}; }

 private:
  // Completes the batch and consumes it; then consumes, from where they lie, the whole blocks of
  // what is left that fill a batch or more, and keeps the rest.
  void appendOverflowing(const unsigned char* bytes, std::size_t length) {
    const std::size_t completing = std::min(kCapacity - used_, length);
    std::memcpy(bytes_ + used_, bytes, completing);
    used_ += completing;
    if (used_ < kCapacity) return;
    consume_(bytes_, kCapacity);
    bytes += completing;
    length -= completing;
    if (length >= kCapacity) {
      const std::size_t whole = length - length % BlockSize;
      consume_(bytes, whole);
      bytes += whole;
      length -= whole;
    }
    if (length != 0) std::memcpy(bytes_, bytes, length);
    used_ = length;
  }

  Consume consume_;
  std::size_t used_ = 0;
  alignas(64) unsigned char bytes_[kCapacity];
};

}  // namespace vn
