// The block batch of the host's support library: whatever the pieces, the consumer sees every
// byte once, in order, in whole blocks, and the rest is pending; heads go low byte first; the
// short copies copy exactly their bytes.
#include <vantorsupport/blockbatch.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// What the consumer was handed, call by call.
struct Consumed {
  std::string bytes;
  std::vector<std::size_t> lengths;
  std::vector<const unsigned char*> starts;
};

struct Record {
  Consumed* consumed;
  void operator()(const unsigned char* bytes, std::size_t length) const {
    consumed->bytes.append(reinterpret_cast<const char*>(bytes), length);
    consumed->lengths.push_back(length);
    consumed->starts.push_back(bytes);
  }
};

template <std::size_t BlockSize, std::size_t BlockCount>
using Batch = vn::BlockBatch<Record, BlockSize, BlockCount>;

template <class B>
std::string consumedAndPending(const Consumed& consumed, const B& batch) {
  const auto pending = batch.pending();
  return consumed.bytes + std::string(pending.begin(), pending.end());
}

std::string numberedBytes(std::size_t length, std::size_t from) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((from + i) * 7 % 251);
  return bytes;
}

// Pieces of the given lengths in a shuffled order.
template <std::size_t BlockSize, std::size_t BlockCount>
void checkPieces(std::vector<std::size_t> lengths) {
  constexpr std::size_t kCapacity = BlockSize * BlockCount;
  std::shuffle(lengths.begin(), lengths.end(), std::mt19937(7));
  Consumed consumed;
  Batch<BlockSize, BlockCount> batch(Record{&consumed});
  std::string expected;
  for (const std::size_t length : lengths) {
    const std::string piece = numberedBytes(length, expected.size());
    batch.append(piece.data(), piece.size());
    expected += piece;
    ASSERT_EQ(consumed.bytes.size() + batch.pending().size(), expected.size())
        << "after a piece of " << length;
    ASSERT_LE(batch.pending().size(), kCapacity);
  }
  EXPECT_EQ(consumedAndPending(consumed, batch), expected);
  for (const std::size_t length : consumed.lengths) EXPECT_EQ(length % BlockSize, 0U);
}

std::vector<std::size_t> lengthsUpTo(std::size_t most) {
  std::vector<std::size_t> lengths(most + 1);
  std::iota(lengths.begin(), lengths.end(), 0);
  return lengths;
}

// Pieces of every length up to past two batches into batches of a few blocks; into the
// checksum's batch of 64 blocks of 64 bytes, short pieces and some of about a batch.
TEST(BlockBatchTest, ConsumesEveryByteOnceInOrderInWholeBlocks) {
  checkPieces<4, 17>(lengthsUpTo(2 * 68 + 5));
  checkPieces<1, 64>(lengthsUpTo(2 * 64 + 1));
  checkPieces<64, 2>(lengthsUpTo(2 * 128 + 65));
  std::vector<std::size_t> lengths = lengthsUpTo(300);
  lengths.insert(lengths.end(), {4095, 4096, 4097, 8191, 8192, 8193, 12345});
  checkPieces<64, 64>(lengths);
}

TEST(BlockBatchTest, ConsumesAFullBatchOnlyWhenMoreComes) {
  Consumed consumed;
  Batch<4, 16> batch(Record{&consumed});
  const std::string full = numberedBytes(64, 0);
  batch.append(full.data(), full.size());
  EXPECT_TRUE(consumed.lengths.empty());
  EXPECT_EQ(batch.pending().size(), 64U);
  batch.append("", 0);
  EXPECT_TRUE(consumed.lengths.empty());
  batch.append("i", 1);
  EXPECT_EQ(consumed.bytes, full);
  EXPECT_EQ(consumedAndPending(consumed, batch), full + "i");
}

// A piece of many batches is consumed from where it lies, but for the bytes that complete the
// batch before it and the tail after its whole blocks.
TEST(BlockBatchTest, ConsumesTheWholeBlocksOfALongPieceInPlace) {
  Consumed consumed;
  Batch<4, 16> batch(Record{&consumed});
  batch.append("xyz", 3);
  const std::string piece = numberedBytes(61 + 200 + 3, 0);
  batch.append(piece.data(), piece.size());
  const auto* start = reinterpret_cast<const unsigned char*>(piece.data());
  ASSERT_EQ(consumed.lengths, (std::vector<std::size_t>{64, 200}));
  EXPECT_EQ(consumed.starts[1], start + 61);
  EXPECT_EQ(consumedAndPending(consumed, batch), "xyz" + piece);
  EXPECT_EQ(batch.pending().size(), 3U);
}

TEST(BlockBatchTest, WritesHeadsLowByteFirst) {
  Consumed consumed;
  Batch<4, 16> batch(Record{&consumed});
  const std::string filler = numberedBytes(57, 0);
  batch.append(filler.data(), filler.size());
  batch.appendLittleEndian<3>(0x0A0B0C);
  // A head that straddles the end of a batch, and its piece after it.
  batch.appendHeaded<8>(0x1122334455667788, "rst", 3);
  batch.appendHeaded<2>(0x0102, "pq", 2);
  EXPECT_EQ(consumed.lengths, (std::vector<std::size_t>{64}));
  EXPECT_EQ(consumedAndPending(consumed, batch),
            filler + std::string("\x0C\x0B\x0A\x88\x77\x66\x55\x44\x33\x22\x11rst\x02\x01pq", 18));
}

// Every length up to past the longest copy without a call, at offsets that cross the widths of
// the moves; the bytes around the copy stay as they were.
TEST(BlockBatchTest, CopiesExactlyTheBytesOfEveryLength) {
  const std::string source = numberedBytes(200, 1);
  for (std::size_t length = 0; length <= 100; ++length) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::string target(140, '_');
      vn::copyBytes(reinterpret_cast<unsigned char*>(target.data()) + 20 + offset,
                    reinterpret_cast<const unsigned char*>(source.data()) + offset, length);
      const std::string expected = std::string(20 + offset, '_') + source.substr(offset, length) +
                                   std::string(140 - 20 - offset - length, '_');
      ASSERT_EQ(target, expected) << "length " << length << ", offset " << offset;
    }
  }
}

}  // namespace
