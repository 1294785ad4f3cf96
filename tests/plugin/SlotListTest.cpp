// The slots of one name: ascending whatever the order they come in, inline while there is one,
// and right after removals and renumberings that leave one, several or none.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/SlotList.hpp"

namespace codemapping_cpp::testing {
namespace {

using Slots = std::vector<std::size_t>;

Slots slotsOf(const SlotList& list) { return {list.slots().begin(), list.slots().end()}; }

// The mark a renumbering returns for a slot that is to go. It is the largest size_t, so no slot in
// these tables can be mistaken for it.
constexpr std::size_t kDropped = SIZE_MAX;

TEST(SlotListTest, InsertionsRemovalsAndRenumberingsLeaveTheSlotsAscending) {
  struct Case {
    const char* what;
    Slots inserted;
    Slots erased;
    std::function<std::size_t(std::size_t)> renumbered;  // none: not renumbered
    Slots slots;
  };
  // Keeps the order but can merge neighbours, as 2 and 3 both give 1, so the rows using it hold
  // slots whose halves differ: 2, 8, 10 become 1, 4, 5.
  const auto halved = [](std::size_t slot) { return slot / 2; };
  // Even slots keep their number: of 3, 4, 5 only 4 stays.
  const auto droppingOdd = [](std::size_t slot) { return slot % 2 ? kDropped : slot; };
  const Case cases[] = {
      {"nothing", {}, {}, {}, {}},
      {"one slot", {4}, {}, {}, {4}},
      {"slots out of order", {9, 2, 5}, {}, {}, {2, 5, 9}},
      {"the one slot removed", {4}, {4}, {}, {}},
      {"a slot not entered, from one", {4}, {5}, {}, {4}},
      {"a slot not entered, from several", {4, 6}, {5}, {}, {4, 6}},
      {"from two to one", {4, 6}, {4}, {}, {6}},
      {"from three to none", {1, 2, 3}, {2, 3, 1}, {}, {}},
      {"the one slot renumbered", {8}, {}, halved, {4}},
      {"several renumbered", {2, 8, 10}, {}, halved, {1, 4, 5}},
      {"the one slot dropped", {3}, {}, droppingOdd, {}},
      {"several dropped down to one", {3, 4, 5}, {}, droppingOdd, {4}},
      {"every one of several dropped", {3, 5}, {}, droppingOdd, {}},
      {"renumbering nothing", {}, {}, halved, {}},
  };
  for (const Case& c : cases) {
    SlotList list;
    // Slots go in as the row gives them, unsorted, so the ascending order expected below has to
    // come from the list itself.
    for (const std::size_t slot : c.inserted) list.insert(slot);
    for (const std::size_t slot : c.erased) list.erase(slot);
    // A row's {} makes an empty std::function, which tests false here and would throw if called.
    if (c.renumbered) list.renumber(c.renumbered, kDropped);
    EXPECT_EQ(slotsOf(list), c.slots) << c.what;
    EXPECT_EQ(list.empty(), c.slots.empty()) << c.what;
  }
}

TEST(SlotListTest, AListLeftWithOneSlotTakesMoreAgain) {
  SlotList list;
  for (const std::size_t slot : {7u, 3u, 5u}) list.insert(slot);
  // Both ends of 3, 5, 7 go, leaving 5 alone; 1 and 9 then have to land on either side of it.
  list.erase(3);
  list.erase(7);
  list.insert(1);
  list.insert(9);
  EXPECT_EQ(slotsOf(list), (Slots{1, 5, 9}));
}

}  // namespace
}  // namespace codemapping_cpp::testing
