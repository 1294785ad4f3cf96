// Ranks among live slots: checked against a plain list of which slots are live, at sizes on
// both sides of the powers of two where the tree's ranges change, across drops, appends after
// drops, and holes closed.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/RankTree.hpp"

namespace codemapping_cpp::testing {
namespace {

// The tree beside the live slots it should count.
struct Checked {
  RankTree tree;
  std::vector<bool> live;

  void append(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      tree.append();
      live.push_back(true);
    }
  }
  void drop(std::size_t slot) {
    tree.drop(slot);
    live[slot] = false;
  }
  // Every rank and slot as the plain list gives them.
  void agrees(const std::string& when) const {
    SCOPED_TRACE(when);
    ASSERT_EQ(tree.slots(), live.size());
    std::size_t rank = 0;
    for (std::size_t slot = 0; slot < live.size(); ++slot) {
      if (!live[slot]) continue;
      ++rank;
      ASSERT_EQ(tree.rankOf(slot), rank) << "slot " << slot;
      ASSERT_EQ(tree.slotOfRank(rank), slot) << "rank " << rank;
    }
    EXPECT_EQ(tree.live(), rank);
    EXPECT_EQ(tree.holes(), live.size() - rank);
  }
};

TEST(RankTreeTest, RanksFollowTheLiveSlotsAcrossDropsAndAppends) {
  struct Case {
    std::size_t slots;
    std::vector<std::size_t> dropped;
    std::size_t appendedAfter;
  };
  const Case cases[] = {
      {0, {}, 0},
      {1, {}, 0},
      {1, {0}, 0},
      {1, {0}, 1},
      {2, {1}, 0},
      {3, {0}, 2},
      {7, {3, 6}, 1},
      {8, {0, 7}, 0},
      {8, {4}, 1},
      {9, {8}, 7},
      {16, {15}, 1},
      {17, {0, 16}, 15},
      {33, {1, 2, 3}, 0},
      {64, {5, 40, 63}, 64},
      {5, {0, 1, 2, 3, 4}, 3},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.slots) + " slots, " +
                             std::to_string(c.dropped.size()) + " dropped, " +
                             std::to_string(c.appendedAfter) + " appended after";
    Checked checked;
    checked.append(c.slots);
    checked.agrees(name + ": before the drops");
    for (const std::size_t slot : c.dropped) checked.drop(slot);
    checked.agrees(name + ": after the drops");
    checked.append(c.appendedAfter);
    checked.agrees(name);
  }
}

TEST(RankTreeTest, ClosingTheHolesOrClearingStartsEveryCountAfresh) {
  Checked checked;
  checked.append(20);
  for (const std::size_t slot : {0u, 5u, 6u, 19u}) checked.drop(slot);
  checked.tree.assignLive(16);
  checked.live.assign(16, true);
  checked.agrees("holes closed");
  checked.drop(15);
  checked.append(3);
  checked.agrees("after closing, a drop and appends");
  checked.tree.clear();
  checked.live.clear();
  checked.agrees("cleared");
  checked.append(5);
  checked.agrees("appended after clearing");
}

}  // namespace
}  // namespace codemapping_cpp::testing
