// The indexed list behind the model mapping's lists: order, positions and the name index stay
// right across removals, renames and compactions, with and without names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/IndexedList.hpp"

namespace codemapping_cpp::testing {
namespace {

struct Entry {
  std::u16string name;
};

struct Unnamed {
  static const void* keyOf(const Entry* entry) { return entry; }
};
struct Named : Unnamed {
  static const std::u16string& nameOf(const Entry& entry) { return entry.name; }
};

std::u16string nameOf(int i) {
  const std::string text = "f" + std::to_string(i);
  return {text.begin(), text.end()};
}

// A list and the entries it may hold, which the test owns.
template <class Keys>
class IndexedListTest : public ::testing::Test {
 protected:
  Entry* add(const std::u16string& name) {
    made.push_back(std::make_unique<Entry>(Entry{name}));
    EXPECT_TRUE(list.append(made.back().get()));
    return made.back().get();
  }
  std::vector<std::unique_ptr<Entry>> made;
  IndexedList<Entry, Keys> list;
};

using KeyKinds = ::testing::Types<Unnamed, Named>;
TYPED_TEST_SUITE(IndexedListTest, KeyKinds);

TYPED_TEST(IndexedListTest, ManyRemovalsKeepOrderAndPositions) {
  constexpr int kCount = 1000;
  std::vector<Entry*> entries;
  for (int i = 0; i < kCount; ++i) entries.push_back(this->add(nameOf(i)));
  for (int i = 0; i < kCount; i += 3) EXPECT_TRUE(this->list.remove(entries[i]));  // compactions

  std::size_t expected = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) {
      EXPECT_FALSE(this->list.contains(entries[i]));
      EXPECT_EQ(this->list.position(entries[i]), 0u);
      continue;
    }
    ++expected;
    ASSERT_EQ(this->list.position(entries[i]), expected);
    ASSERT_EQ(this->list.at(expected - 1), entries[i]);
    if constexpr (decltype(this->list)::kNamed) {
      ASSERT_EQ(this->list.findByName(nameOf(i)), entries[i]);
    }
  }
  EXPECT_EQ(this->list.size(), expected);
  EXPECT_EQ(this->list.back(), entries[kCount - 2]) << "the last one went";
  EXPECT_EQ(this->list.at(expected), nullptr);
}

TYPED_TEST(IndexedListTest, AListedEntryIsNotAppendedTwiceAndARefusalChangesNothing) {
  Entry* first = this->add(u"a");
  EXPECT_FALSE(this->list.append(first));
  Entry refused{u"b"};
  EXPECT_THROW(this->list.append(&refused, [] { throw std::runtime_error("refused"); }),
               std::runtime_error);
  EXPECT_FALSE(this->list.contains(&refused));
  EXPECT_EQ(this->list.entries(), std::vector<Entry*>{first});
  EXPECT_TRUE(this->list.append(&refused)) << "its place was given back";
  EXPECT_FALSE(this->list.remove(&this->made));  // never listed
  this->list.clear();
  EXPECT_TRUE(this->list.empty());
  EXPECT_EQ(this->list.back(), nullptr);
}

// The hint a pass gives before appending reads the index only, also of a list that never held
// an entry.
TYPED_TEST(IndexedListTest, AHintForAnEntryToComeChangesNothing) {
  Entry coming{u"a"};
  this->list.prefetchPlaceOf(&coming);
  EXPECT_TRUE(this->list.empty());
  Entry* first = this->add(u"b");
  this->list.prefetchPlaceOf(&coming);
  this->list.prefetchPlaceOf(first);
  EXPECT_EQ(this->list.entries(), std::vector<Entry*>{first});
  EXPECT_FALSE(this->list.contains(&coming));
}

using NamedListTest = IndexedListTest<Named>;

TEST_F(NamedListTest, FirstMatchInListOrderWinsAcrossRemovalsAndRenames) {
  Entry* a1 = add(u"a");
  Entry* b = add(u"b");
  Entry* a2 = add(u"a");
  EXPECT_EQ(list.findByName(u"a"), a1);
  EXPECT_EQ(list.position(a2), 3u);

  list.remove(a1);
  EXPECT_EQ(list.findByName(u"a"), a2);
  EXPECT_EQ(list.position(a2), 2u);
  EXPECT_EQ(list.at(0), b);

  b->name = u"a";  // now the first "a"
  list.renamed(b);
  EXPECT_EQ(list.findByName(u"a"), b);
  EXPECT_EQ(list.findByName(u"b"), nullptr);
  list.remove(b);
  EXPECT_EQ(list.findByName(u"a"), a2);
  EXPECT_EQ(list.findByName(u"zz"), nullptr);
  list.renamed(b);  // no longer listed: nothing happens
  EXPECT_EQ(list.findByName(u"a"), a2);
}

TEST_F(NamedListTest, CompactionsKeepPositionsAndTheFirstOfEachNameAmongWhatRemains) {
  constexpr int kCount = 200;
  constexpr int kNames = 7;
  auto nameOfIndex = [](int i) { return nameOf(i % kNames); };
  std::vector<Entry*> entries;
  for (int i = 0; i < kCount; ++i) entries.push_back(add(nameOfIndex(i)));
  // Three in four go, every other one deleted before it leaves: the list removes an entry by
  // its key alone, without reading it.
  std::vector<Entry*> kept;
  for (int i = 0; i < kCount; ++i) {
    if (i % 4 == 3) {
      kept.push_back(entries[i]);
      continue;
    }
    const void* key = entries[i];
    if (i % 2) made[static_cast<std::size_t>(i)].reset();
    list.remove(key);
  }
  EXPECT_EQ(list.entries(), kept);
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(list.position(kept[k]), k + 1);
  for (int name = 0; name < kNames; ++name) {
    const auto first = std::ranges::find(kept, nameOf(name), &Entry::name);
    EXPECT_EQ(list.findByName(nameOf(name)), first == kept.end() ? nullptr : *first) << name;
  }
  Entry* later = add(nameOf(3));
  EXPECT_EQ(list.position(later), kept.size() + 1);
  EXPECT_EQ(list.findByName(nameOf(3)), kept.front());
}

}  // namespace
}  // namespace codemapping_cpp::testing
