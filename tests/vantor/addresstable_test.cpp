// The host's address table: every key stays found with its value while others come and go,
// whatever cells their probes share, across growth, and with no tombstone left by a removal.
#include <vantorsupport/addresstable.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Every key starts its probe at the last cell of a table of 16: each run of keys wraps around
// the end of the array, and every removal closes a hole across it.
struct AtTheLastCell {
  std::uint64_t operator()(const void*) const { return 15; }
};
// Keys start at their neighbours' cells: runs of taken cells meet and merge.
struct ByAddress {
  std::uint64_t operator()(const void* key) const {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  }
};

// Keys in runs of eight neighbours, as the host's per-block table enters blocks by handle.
struct InRunsOfEight {
  std::uint64_t operator()(const void* key) const {
    return vn::runsOfEight(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)));
  }
};

template <class Table>
class AddressTableTest : public ::testing::Test {
 protected:
  // Enters keys[i] with the value i for each i in `order`.
  void enter(const std::vector<std::size_t>& order) {
    for (const std::size_t i : order) {
      ASSERT_TRUE(table.tryEmplace(&keys[i], i)) << "key " << i;
      expected[i] = i;
    }
  }
  void erase(const std::vector<std::size_t>& order) {
    for (const std::size_t i : order) {
      table.erase(&keys[i]);
      expected.erase(i);
    }
  }
  // The table holds exactly the expected keys with their values.
  void holdsWhatItShould(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.empty(), expected.empty());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto* value = table.find(&keys[i]);
      const auto found = expected.find(i);
      ASSERT_EQ(value != nullptr, found != expected.end()) << "key " << i;
      if (value) {
        EXPECT_EQ(*value, found->second) << "key " << i;
      }
      EXPECT_EQ(table.contains(&keys[i]), value != nullptr);
    }
    std::map<std::size_t, std::size_t> visited;
    table.forEach([&](const void* key, std::size_t value) {
      visited[static_cast<std::size_t>(static_cast<const char*>(key) - keys.data())] = value;
    });
    EXPECT_EQ(visited, expected);
  }

  std::vector<char> keys = std::vector<char>(200);  // neighbouring addresses
  Table table;
  std::map<std::size_t, std::size_t> expected;
};

using Tables =
    ::testing::Types<vn::AddressTable<std::size_t>, vn::AddressTable<std::size_t, AtTheLastCell>,
                     vn::AddressTable<std::size_t, InRunsOfEight>,
                     vn::AddressTable<std::size_t, ByAddress>>;
TYPED_TEST_SUITE(AddressTableTest, Tables);

std::vector<std::size_t> range(std::size_t from, std::size_t to, std::size_t step = 1) {
  std::vector<std::size_t> values;
  for (std::size_t i = from; i < to; i += step) values.push_back(i);
  return values;
}

TYPED_TEST(AddressTableTest, KeysStayFoundAcrossRemovalsAndGrowth) {
  struct Case {
    const char* what;
    std::vector<std::size_t> entered;
    std::vector<std::size_t> erased;
  };
  // Tables start at 16 cells and grow past half full: 8 keys fit, the 9th grows the table.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"a key not entered, from an empty table", {}, {3}},
      {"one key, then that key", {0}, {0}},
      {"eight keys, the most before growing", range(0, 8), {}},
      {"nine keys: the table grows", range(0, 9), {}},
      {"the first of a run", range(0, 8), {0}},
      {"the middle of a run", range(0, 8), {4}},
      {"the last of a run", range(0, 8), {7}},
      {"every other key", range(0, 8), range(0, 8, 2)},
      {"every key, first to last", range(0, 8), range(0, 8)},
      {"every key, last to first", range(0, 8), {7, 6, 5, 4, 3, 2, 1, 0}},
      {"a key twice", range(0, 8), {3, 3}},
      {"growth over and over, then half", range(0, 200), range(0, 200, 2)},
  };
  for (const Case& c : cases) {
    this->table.clear();
    this->expected.clear();
    this->enter(c.entered);
    this->erase(c.erased);
    this->holdsWhatItShould(c.what);
  }
}

TYPED_TEST(AddressTableTest, AKeyEnteredAgainKeepsItsValueAndOneErasedCanComeBack) {
  this->enter(range(0, 12));
  const auto [value, entered] = this->table.emplace(&this->keys[5], 99);
  EXPECT_FALSE(entered);
  EXPECT_EQ(*value, 5u);
  EXPECT_FALSE(this->table.tryEmplace(&this->keys[5], 99));
  this->erase({5, 6});
  this->enter({6, 5});
  this->holdsWhatItShould("after entering two keys again");
}

// A hint reads the key's home cell only, and a table that has no cells yet has none to read.
TYPED_TEST(AddressTableTest, AHintForAKeyChangesNothing) {
  this->table.prefetch(&this->keys[0]);
  this->holdsWhatItShould("a hint to a table without cells");
  this->enter(range(0, 5));
  for (const std::size_t i : range(0, 10)) this->table.prefetch(&this->keys[i]);
  this->holdsWhatItShould("hints for keys entered and not");
}

TYPED_TEST(AddressTableTest, ReservedRoomRenumberingAndClearing) {
  this->table.reserve(100);
  this->enter(range(0, 100));
  this->table.renumber([](std::size_t value) { return value * 2; });
  for (auto& [key, value] : this->expected) value *= 2;
  this->holdsWhatItShould("renumbered");
  this->table.clear();
  this->expected.clear();
  this->holdsWhatItShould("cleared");
  this->enter(range(0, 3));
  this->holdsWhatItShould("entered after clearing");
}

TEST(AddressTable, ProbesReachAcrossTheEndOfTheArrayUnlessAHoleLiesBetween) {
  struct Case {
    std::size_t from, hole, at;
    bool reaches;
  };
  // The hole lies past the key's cell: a removal asks only about cells after the hole.
  const Case cases[] = {
      {2, 0, 5, true},    {2, 2, 5, false},   {2, 4, 5, false},  {5, 4, 5, true},
      {14, 3, 1, true},   {14, 15, 1, false}, {14, 0, 1, false}, {14, 14, 1, false},
      {15, 14, 15, true}, {0, 15, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vn::probeReaches(c.from, c.hole, c.at), c.reaches)
        << "from " << c.from << " hole " << c.hole << " at " << c.at;
}

TEST(AddressTable, NumbersInARunOfEightStartTheirProbesSideBySide) {
  for (const std::uint64_t run : {0ULL, 1ULL, 12345ULL}) {
    const std::uint64_t first = vn::runsOfEight(8 * run);
    for (std::uint64_t i = 1; i < 8; ++i) EXPECT_EQ(vn::runsOfEight(8 * run + i), first + i);
  }
  EXPECT_NE(vn::runsOfEight(8) >> 3, vn::runsOfEight(16) >> 3) << "runs are spread apart";
}

}  // namespace
