// The host's hash index: every object stays found under its key while others come and go,
// whatever cells their probes share and however many keys share a hash, across growth, and
// with no tombstone left by a removal.
#include <vantorsupport/hashindex.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Named {
  std::string name;
};

// How a key's hash is made: the cases put every key at one cell, at the last cell of the
// smallest table, at its neighbour's cell, or spread them.
using HashOf = std::uint64_t (*)(std::size_t key);
struct Spread {
  const char* name;
  HashOf hashOf;
};
constexpr Spread kSpreads[] = {
    {"one hash for all", [](std::size_t) -> std::uint64_t { return 7; }},
    {"the last cell", [](std::size_t key) -> std::uint64_t { return 15 + (key % 2) * 16; }},
    {"neighbours", [](std::size_t key) -> std::uint64_t { return key; }},
    {"mixed", [](std::size_t key) -> std::uint64_t { return vn::mixBits(key + 1); }},
};

class HashIndexTest : public ::testing::TestWithParam<Spread> {
 protected:
  std::uint64_t hashOf(std::size_t key) const { return GetParam().hashOf(key); }
  static auto named(const std::string& name) {
    return [name](const Named& object) { return object.name == name; };
  }
  void enter(std::size_t key) {
    const auto [entered, added] =
        index.emplace(hashOf(key), &objects[key], named(objects[key].name));
    ASSERT_TRUE(added) << key;
    ASSERT_EQ(entered, &objects[key]);
    present[key] = true;
  }
  void erase(std::size_t key) {
    index.erase(hashOf(key), &objects[key]);
    present[key] = false;
  }
  // The index finds exactly the objects entered, each under its own key.
  void findsWhatItShould(const std::string& when) {
    SCOPED_TRACE(when);
    std::size_t count = 0;
    for (std::size_t key = 0; key < objects.size(); ++key) {
      const Named* found = index.find(hashOf(key), named(objects[key].name));
      EXPECT_EQ(found, present[key] ? &objects[key] : nullptr) << key;
      count += present[key];
    }
    EXPECT_EQ(index.size(), count);
  }

  std::vector<Named> objects = [] {
    std::vector<Named> made;
    for (std::size_t key = 0; key < 100; ++key) made.push_back({"block" + std::to_string(key)});
    return made;
  }();
  std::vector<bool> present = std::vector<bool>(objects.size());
  vn::HashIndex<Named> index;
};

TEST_P(HashIndexTest, FindsEveryObjectAcrossGrowthAndRemovals) {
  findsWhatItShould("empty");
  for (std::size_t key = 0; key < 10; ++key) enter(key);
  findsWhatItShould("ten entered");
  for (std::size_t key = 0; key < 10; key += 3) erase(key);
  findsWhatItShould("some removed before the table grew");
  for (std::size_t key = 10; key < objects.size(); ++key) enter(key);
  findsWhatItShould("all but those entered, grown");
  for (std::size_t key = 1; key < objects.size(); key += 2) erase(key);
  findsWhatItShould("every odd one removed");
  for (std::size_t key = 1; key < objects.size(); key += 2) enter(key);
  findsWhatItShould("the odd ones back");
  erase(5);
  erase(5);  // no longer there: nothing changes
  findsWhatItShould("one removed twice");
  index.clear();
  present.assign(objects.size(), false);
  findsWhatItShould("cleared");
  enter(42);
  findsWhatItShould("one entered after clearing");
}

TEST_P(HashIndexTest, RefusesASecondObjectUnderAKeyEnteredAndReservesRoom) {
  index.reserve(objects.size());
  for (std::size_t key = 0; key < objects.size(); ++key) enter(key);
  Named twin{objects[17].name};
  const auto [entered, added] = index.emplace(hashOf(17), &twin, named(twin.name));
  EXPECT_FALSE(added);
  EXPECT_EQ(entered, &objects[17]);
  findsWhatItShould("a twin refused");
  // An object not entered, with the hash of one that is, is neither found nor removed.
  index.erase(hashOf(17), &twin);
  findsWhatItShould("a twin that was never entered removed");
}

INSTANTIATE_TEST_SUITE_P(Spreads, HashIndexTest, ::testing::ValuesIn(kSpreads),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
