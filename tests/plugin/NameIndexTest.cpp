// The slots of each name, checked against a plain list of names by slot: names that share
// their home cells, cells emptied in the middle of a run, growth, renames and renumberings.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/NameIndex.hpp"

namespace codemapping_cpp::testing {
namespace {

std::u16string nameOf(std::size_t i) {
  const std::string text = "f" + std::to_string(i);
  return {text.begin(), text.end()};
}

// The index beside the names it should index, slot by slot (none where a slot was emptied).
class IndexedNames {
 public:
  auto nameAt() const {
    return [this](std::size_t slot) -> const std::u16string& { return *names_.at(slot); };
  }
  std::size_t add(const std::u16string& name) {
    const std::size_t slot = names_.size();
    names_.push_back(name);
    index_.insert(slot, name, nameAt());
    return slot;
  }
  // A slot never entered, or emptied already, changes nothing.
  void remove(std::size_t slot) {
    index_.erase(slot);
    if (slot < names_.size()) names_[slot].reset();
  }
  void rename(std::size_t slot, const std::u16string& name) {
    index_.erase(slot);
    names_[slot] = name;
    index_.insert(slot, name, nameAt());
  }
  // Closes the emptied slots, as a list's compaction does.
  void compact() {
    std::vector<std::size_t> moved(names_.size());
    std::vector<std::optional<std::u16string>> kept;
    for (std::size_t slot = 0; slot < names_.size(); ++slot)
      if (names_[slot]) {
        moved[slot] = kept.size();
        kept.push_back(names_[slot]);
      }
    names_ = std::move(kept);
    index_.renumber([&moved](std::size_t slot) { return moved[slot]; }, names_.size());
  }
  void clear() {
    index_.clear();
    names_.clear();
  }
  void reserve(std::size_t count) { index_.reserve(count); }

  // Every name asked for, and some never entered, gives the slots that bear it, ascending.
  void agrees(const std::string& when, const std::set<std::u16string>& asked) const {
    SCOPED_TRACE(when);
    std::map<std::u16string, std::vector<std::size_t>> expected;
    for (std::size_t slot = 0; slot < names_.size(); ++slot)
      if (names_[slot]) expected[*names_[slot]].push_back(slot);
    std::set<std::u16string> names = asked;
    for (const auto& [name, slots] : expected) names.insert(name);
    names.insert({u"", u"never entered"});
    for (const std::u16string& name : names) {
      const auto found = index_.slotsOf(name, nameAt());
      const std::vector<std::size_t> slots(found.begin(), found.end());
      const auto wanted = expected.find(name);
      EXPECT_EQ(slots, wanted == expected.end() ? std::vector<std::size_t>() : wanted->second)
          << std::string(name.begin(), name.end());
    }
  }

 private:
  std::vector<std::optional<std::u16string>> names_;
  NameIndex index_;
};

TEST(NameIndexTest, EachNameGivesItsSlotsAcrossRemovalsAndGrowth) {
  struct Case {
    const char* what;
    std::size_t names;         // distinct names f0, f1, ...
    std::size_t repeats;       // slots per name, entered name after name
    std::size_t removedEvery;  // every n-th slot removed; 0 for none
  };
  // The index starts at 16 cells and grows past half full: the 9th name grows it.
  const Case cases[] = {
      {"no name", 0, 0, 0},
      {"one name", 1, 1, 0},
      {"eight names, the most before growing", 8, 1, 0},
      {"nine names: the index grows", 9, 1, 0},
      {"one name in many slots", 1, 40, 0},
      {"many names, twice each", 500, 2, 0},
      {"every slot removed", 30, 1, 1},
      {"every other slot removed", 300, 1, 2},
      {"every third slot of names in three slots", 100, 3, 3},
  };
  for (const Case& c : cases) {
    IndexedNames index;
    std::set<std::u16string> asked;
    for (std::size_t repeat = 0; repeat < c.repeats; ++repeat)
      for (std::size_t i = 0; i < c.names; ++i) {
        index.add(nameOf(i));
        asked.insert(nameOf(i));
      }
    index.agrees(std::string(c.what) + ": entered", asked);
    if (c.removedEvery == 0) continue;
    for (std::size_t slot = 0; slot < c.names * c.repeats; slot += c.removedEvery)
      index.remove(slot);
    index.agrees(std::string(c.what) + ": removed", asked);
    index.compact();
    index.agrees(std::string(c.what) + ": compacted", asked);
  }
}

TEST(NameIndexTest, RenamesRemovalsOfSlotsNotEnteredAndClearing) {
  IndexedNames index;
  index.reserve(64);
  for (std::size_t i = 0; i < 20; ++i) index.add(nameOf(i % 5));
  index.rename(0, u"renamed");
  index.rename(7, nameOf(0));  // into a name that has slots before and after it
  index.rename(19, nameOf(19));
  index.agrees("renamed", {nameOf(0), u"renamed"});
  index.remove(3);
  index.remove(3);   // emptied already
  index.remove(99);  // never entered
  index.agrees("removed", {nameOf(3)});
  index.clear();
  index.agrees("cleared", {nameOf(0)});
  index.add(nameOf(0));
  index.agrees("entered after clearing", {nameOf(0)});
}

}  // namespace
}  // namespace codemapping_cpp::testing
