// The list type behind the model mapping's lists: order, positions and the name index stay right
// across removals, renames, compactions and rebuilds.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <vantor/text.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingList.hpp"

namespace codemapping_cpp::testing {
namespace {

// Puts an ordered, owning list of mappings through additions, removals, renames and rebuilds, and
// compares its order, positions and name lookups with what plain vectors of pointers predict. The
// list under test is the mapping's own list of reset functions. Its position is counted from one,
// with zero for an entry it does not hold, while at() counts from zero. Entries in a list belong
// to C++ and to one list at a time, so the raw pointers kept by the tests are good only until the
// entry is destroyed or dropped.
class MappingListTest : public MappingFixture {
 protected:
  EntryPointMapping* add(const std::u16string& name) {
    auto made = std::make_unique<EntryPointMapping>(name);
    // Fetched before the move, which leaves the unique pointer empty.
    EntryPointMapping* raw = made.get();
    list().append(std::move(made));
    return raw;
  }
  CppModelMapping::EntryPointList& list() { return mapping->getResetFcnsVecMutable(); }
  std::vector<std::u16string> names() {
    std::vector<std::u16string> result;
    for (const EntryPointMapping* entry : list())
      result.push_back(entry->getVantorEntryPointFunctionName());
    return result;
  }
};

TEST_F(MappingListTest, FirstMatchInListOrderWinsAcrossRemovalsAndRenames) {
  EntryPointMapping* a1 = add(u"a");
  EntryPointMapping* b = add(u"b");
  EntryPointMapping* a2 = add(u"a");
  EXPECT_EQ(list().findByName(u"a"), a1);
  EXPECT_EQ(list().position(a2), 3u);

  // Deletes the entry as well, so a1 must not be used after this. The others move up: b goes from
  // position 2 to 1 and a2 from 3 to 2.
  list().destroy(a1);
  EXPECT_EQ(list().findByName(u"a"), a2);
  EXPECT_EQ(list().position(a2), 2u);
  EXPECT_EQ(list().at(0), b);

  // The rename has to reach the name index too: b stands before a2, so it becomes the first match,
  // and its old name finds nothing.
  b->setVantorEntryPointFunctionName(u"a");  // now the first "a"
  EXPECT_EQ(list().findByName(u"a"), b);
  EXPECT_EQ(list().findByName(u"b"), nullptr);
  list().destroy(b);
  EXPECT_EQ(list().findByName(u"a"), a2);
  EXPECT_EQ(list().findByName(u"zz"), nullptr);
  EXPECT_EQ(list().position(nullptr), 0u);
}

TEST_F(MappingListTest, ManyRemovalsKeepOrderPositionsAndNames) {
  constexpr int kCount = 1000;
  std::vector<EntryPointMapping*> made;
  for (int i = 0; i < kCount; ++i) made.push_back(add(vn::utf8ToUtf16("f" + std::to_string(i))));
  // Removes the indices 0, 3 and so on up to 999, which is 334 entries and leaves 666.
  for (int i = 0; i < kCount; i += 3) list().destroy(made[i]);  // forces compactions

  std::size_t expected = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) {
      // This pointer refers to a deleted entry, so the list may only look up its address and must
      // not read through it.
      EXPECT_FALSE(list().contains(made[i]));
      continue;
    }
    ++expected;
    // Index 1 is at position 1, index 2 at position 2 and, as index 3 is gone, index 4 at position
    // 3.
    ASSERT_EQ(list().position(made[i]), expected);
    ASSERT_EQ(list().at(expected - 1), made[i]);
    ASSERT_EQ(list().findByName(vn::utf8ToUtf16("f" + std::to_string(i))), made[i]);
  }
  EXPECT_EQ(list().size(), expected);
  // Index 999 is divisible by three and was removed, which leaves 998 as the last.
  EXPECT_EQ(list().back(), made[kCount - 2]) << "the last one went";
}

TEST_F(MappingListTest, CompactionsKeepPositionsAndTheFirstOfEachNameAmongWhatRemains) {
  constexpr int kCount = 200;
  constexpr int kNames = 7;
  auto nameOf = [](int i) { return vn::utf8ToUtf16("f" + std::to_string(i % kNames)); };
  std::vector<EntryPointMapping*> made;
  for (int i = 0; i < kCount; ++i) made.push_back(add(nameOf(i)));
  // Three in four go, every other one unannounced (deleted, not taken out): the list closes
  // its holes, and the name index must not keep what went away unannounced.
  std::vector<EntryPointMapping*> kept;
  for (int i = 0; i < kCount; ++i) {
    // Of each four entries, the one with remainder 3 stays, remainder 1 is deleted behind the
    // list's back, and remainders 0 and 2 go through destroy. That keeps 50 of the 200.
    if (i % 4 == 3)
      kept.push_back(made[i]);
    else if (i % 2)
      delete made[i];
    else
      list().destroy(made[i]);
  }
  EXPECT_EQ(list().entries(), kept);
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(list().position(kept[k]), k + 1);
  for (int name = 0; name < kNames; ++name) {
    // A plain search through the kept entries gives the expected first match, independently of the
    // list's own index.
    const auto first =
        std::ranges::find(kept, nameOf(name), &EntryPointMapping::getVantorEntryPointFunctionName);
    EXPECT_EQ(list().findByName(nameOf(name)), first == kept.end() ? nullptr : *first) << name;
  }
  EntryPointMapping* later = add(nameOf(3));
  EXPECT_EQ(list().position(later), kept.size() + 1);
  // The new entry shares its name with index 3, the first one kept, so the older entry must go on
  // winning the lookup.
  EXPECT_EQ(list().findByName(nameOf(3)), kept.front());
}

TEST_F(MappingListTest, RebuildKeepsWhatItIsGivenAndDisposesOfTheRestByOneRule) {
  EntryPointMapping* a = add(u"a");
  EntryPointMapping* b = add(u"b");
  EntryPointMapping* c = add(u"c");
  // This script value is what sets c apart from b when both are dropped: a script still refers to
  // c, and only a weak reference watches b.
  const qvArray scriptHoldsC = c->toM();
  const vn::mi::WeakRef<EntryPointMapping> bAlive(b);
  auto fresh = std::make_unique<EntryPointMapping>(u"d");
  EntryPointMapping* d = fresh.release();

  // The given order replaces the old one. The list takes over d, which has no owner yet, keeps a,
  // and drops b and c.
  list().rebuild({d, a}, Dropped::Released);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"d", u"a"}));
  EXPECT_FALSE(bAlive) << "released with no script value referring to it: deleted";
  EXPECT_EQ(c->owner(), vn::mi::Owner::Script) << "released: the script keeps it";
  // The released entry still knows its parent mapping, although the list no longer holds it.
  EXPECT_EQ(c->getParentMapping(), mapping);
  EXPECT_EQ(d->owner(), vn::mi::Owner::Cpp);
  EXPECT_EQ(d->getParentMapping(), mapping);
  EXPECT_EQ(a->owner(), vn::mi::Owner::Cpp) << "kept entries are not taken over twice";
}

TEST_F(MappingListTest, TakingOutHandsOwnershipToTheCallerAndOneOwnerAtATime) {
  EntryPointMapping* a = add(u"a");
  std::unique_ptr<EntryPointMapping> taken = list().takeOut(a);
  ASSERT_EQ(taken.get(), a);
  // Between the two lists the entry has no owner but the caller's unique pointer; this is what
  // allows the next list to accept it.
  EXPECT_EQ(a->owner(), vn::mi::Owner::None);
  EXPECT_TRUE(list().empty());

  CppModelMapping::EntryPointList& oneShots = mapping->getInitializationFcnsVecMutable();
  oneShots.append(std::move(taken));
  EXPECT_EQ(oneShots.front(), a);
  EXPECT_EQ(a->owner(), vn::mi::Owner::Cpp);
  // The entry now belongs to the other list, so adding it here by plain pointer is refused.
  EXPECT_EQ(vantor_test::raisedId([&] { list().append(a); }), "vantor:internal:AssertionFailed");
  EXPECT_TRUE(list().empty()) << "a second owner is refused before anything changes";
}

}  // namespace
}  // namespace codemapping_cpp::testing
