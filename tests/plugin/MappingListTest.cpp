// The model mapping's lists: the parent link and ownership of their entries, disposal by one
// rule, and the change callback that tells the mapping of each change of its entries.
#include <algorithm>
#include <functional>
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

// The index itself is IndexedListTest's: here, what reaches it from the entries of a mapping.
TEST_F(MappingListTest, ARenameOrADeletionOfAListedEntryReachesItsParentsList) {
  EntryPointMapping* a1 = add(u"a");
  EntryPointMapping* b = add(u"b");
  EntryPointMapping* a2 = add(u"a");
  b->setVantorEntryPointFunctionName(u"a");  // the second "a" now
  EXPECT_EQ(list().findByName(u"b"), nullptr);
  EXPECT_EQ(list().findByName(u"a"), a1);
  delete a1;  // unannounced: its destructor tells the list
  EXPECT_EQ(list().entries(), (std::vector<EntryPointMapping*>{b, a2}));
  EXPECT_EQ(list().findByName(u"a"), b);
  list().destroy(b);
  EXPECT_EQ(list().findByName(u"a"), a2);
  EXPECT_EQ(list().position(nullptr), 0u);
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

// A working list of its own, which counts what it tells of its changes.
class ListChangesTest : public MappingListTest {
 protected:
  std::unique_ptr<EntryPointMapping> fresh(const std::u16string& name) {
    return std::make_unique<EntryPointMapping>(name);
  }
  int changes = 0;
  OwningList<EntryPointMapping> working{nullptr, [this] { ++changes; }};
};

TEST_F(ListChangesTest, EveryEntryThatEntersOrLeavesIsToldAndNothingElse) {
  struct Step {
    const char* what;
    std::function<void()> apply;
    int told;
  };
  EntryPointMapping* a = nullptr;
  EntryPointMapping* b = nullptr;
  std::unique_ptr<EntryPointMapping> taken;
  const Step steps[] = {
      {"an append", [&] { working.append(a = fresh(u"a").release()); }, 1},
      {"a second append of a listed entry", [&] { working.append(a); }, 0},
      {"an append of nothing", [&] { working.append(static_cast<EntryPointMapping*>(nullptr)); },
       0},
      {"a refused append", [&] { EXPECT_ANY_THROW(working.append(add(u"held by the mapping"))); },
       0},
      {"a rename", [&] { a->setVantorEntryPointFunctionName(u"renamed"); }, 0},
      {"a take-out",
       [&] {
         EXPECT_EQ(a->getParentMapping(), nullptr) << "a working list sets no parent";
         taken = working.takeOut(a);
       },
       1},
      {"a take-out of what is not listed", [&] { EXPECT_EQ(working.takeOut(a), nullptr); }, 0},
      {"a rebuild of an empty list",
       [&] {
         working.rebuild({taken.release(), b = fresh(u"b").release()}, Dropped::Destroyed);
       },
       2},
      {"a rebuild that keeps one of two", [&] { working.rebuild({b}, Dropped::Destroyed); }, 3},
      {"a rebuild to what it holds", [&] { working.rebuild({b}, Dropped::Destroyed); }, 0},
      {"a release", [&] { working.release(b); }, 1},
      {"two appends, then clearing",
       [&] {
         working.append(fresh(u"c"));
         working.append(fresh(u"d"));
         working.clear(Dropped::Destroyed);
       },
       4},
  };
  for (const Step& step : steps) {
    changes = 0;
    step.apply();
    EXPECT_EQ(changes, step.told) << step.what;
  }
  EXPECT_TRUE(working.empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
