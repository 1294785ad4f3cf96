// The slot index behind the lists: every key stays found with its slot while others come and go,
// whatever cells their probes share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "support/SlotIndex.hpp"

namespace codemapping_cpp::testing {
namespace {

TEST(SlotIndexTest, KeysStayFoundAcrossInsertsErasuresAndGrowth) {
  constexpr std::size_t kKeys = 600;
  std::vector<char> objects(kKeys);  // neighbouring addresses
  SlotIndex index;
  for (std::size_t i = 0; i < kKeys; ++i) ASSERT_TRUE(index.tryEmplace(&objects[i], i));
  EXPECT_FALSE(index.tryEmplace(&objects[7], 99)) << "entered already";
  EXPECT_EQ(*index.find(&objects[7]), 7u);

  std::vector<std::size_t> order(kKeys);
  for (std::size_t i = 0; i < kKeys; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<bool> erased(kKeys);
  for (std::size_t step = 0; step < kKeys; ++step) {
    index.erase(&objects[order[step]]);
    erased[order[step]] = true;
    if (step % 50 != 0) continue;
    for (std::size_t i = 0; i < kKeys; ++i) {
      const std::size_t* slot = index.find(&objects[i]);
      ASSERT_EQ(slot == nullptr, erased[i]) << "key " << i << " after " << step + 1 << " erasures";
      if (slot) {
        ASSERT_EQ(*slot, i);
      }
    }
  }
  EXPECT_EQ(index.size(), 0u);
  index.erase(&objects[0]);  // not entered: nothing happens
  EXPECT_TRUE(index.tryEmplace(&objects[0], 1));
}

}  // namespace
}  // namespace codemapping_cpp::testing
