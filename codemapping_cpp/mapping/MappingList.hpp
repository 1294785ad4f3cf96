#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>

#include "mapping/OfferedTextsRevision.hpp"
#include "support/NameIndex.hpp"
#include "support/RankTree.hpp"
#include "support/SlotIndex.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// Whether a list owns its entries (function mappings: the list deletes them) or only refers to
// them (block mappings: the host's per-block table owns them).
enum class ListOwnership : std::uint8_t { Owns, RefersTo };

// What becomes of entries that a list drops.
enum class Dropped : std::uint8_t { Destroyed, Released };

template <class T>
concept NamedEntry = requires(const T& entry) {
  { entry.getVantorEntryPointFunctionName() } -> std::convertible_to<std::u16string>;
};

// One of the model mapping's lists. It keeps its entries in order, sets their parent link to the
// mapping that holds it, and disposes of what it drops by one rule: an owning list deletes or
// releases its entries to the scripting side, a referring list has their owner destroy them.
//
// Every operation costs O(log N) or amortised O(1): a dropped entry leaves a hole that a later
// compaction closes, a rank tree gives positions, and named entries are indexed by name with
// the first in list order winning.
template <class T>
class MappingList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    const_iterator() = default;
    const_iterator(const std::vector<T*>* slots, std::size_t at) : slots_(slots), at_(at) {
      skipHoles();
    }
    reference operator*() const { return (*slots_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      skipHoles();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    void skipHoles() {
      while (slots_ && at_ < slots_->size() && !(*slots_)[at_]) ++at_;
    }
    const std::vector<T*>* slots_ = nullptr;
    std::size_t at_ = 0;
  };

  // `holder` is the mapping whose entries these are; null for a working list that only gathers
  // entries (it sets no parent links, and its name index does not follow later renames, which
  // reach only the lists of an entry's parent: an entry renamed untold is found by neither name).
  MappingList(CppModelMapping* holder, ListOwnership ownership)
      : holder_(holder), ownership_(ownership) {}
  MappingList(const MappingList&) = delete;
  MappingList& operator=(const MappingList&) = delete;
  // An owning list destroys its entries, last to first; a referring one leaves them alone.
  ~MappingList() { clear(owns() ? Dropped::Destroyed : Dropped::Released); }

  bool owns() const { return ownership_ == ListOwnership::Owns; }
  std::size_t size() const { return ranks_.live(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return {&slots_, 0}; }
  const_iterator end() const { return {&slots_, slots_.size()}; }

  // The entry at a 0-based position, or null.
  T* at(std::size_t index) const {
    return index < size() ? slots_[ranks_.slotOfRank(index + 1)] : nullptr;
  }
  T* operator[](std::size_t index) const { return at(index); }
  T* front() const { return at(0); }
  T* back() const { return empty() ? nullptr : at(size() - 1); }
  bool contains(const T* entry) const { return entry && slotOf_.contains(key(entry)); }
  bool containsHandle(const vn::mi::Handle* entry) const { return slotOf_.contains(entry); }
  // The entry's position counted from 1, or 0 when it is not listed.
  std::size_t position(const T* entry) const {
    const std::size_t* slot = entry ? slotOf_.find(key(entry)) : nullptr;
    return slot ? ranks_.rankOf(*slot) : 0;
  }
  // The entries in order, as a plain copy.
  std::vector<T*> entries() const { return {begin(), end()}; }
  // Links to the entries in order that read as null once an entry is deleted: loops that fire
  // events iterate this, as listeners may change the list.
  std::vector<vn::mi::WeakRef<T>> snapshot() const { return {begin(), end()}; }

  // The first entry of that name in list order, or null.
  T* findByName(const std::u16string& name) const {
    static_assert(NamedEntry<T>, "only named entries are found by name");
    const std::span<const std::size_t> named = byName_.slotsOf(name, nameAt());
    return named.empty() ? nullptr : slots_[named.front()];
  }

  // Appends an entry that this list does not hold yet (null and listed entries are ignored):
  // its parent becomes the holder, and an owning list takes it over from whoever held it. What
  // raises (a second C++ owner, a parent that lists it already) leaves everything as it was.
  void append(T* entry) {
    if (!entry) return;
    // The entry's place is claimed first, so that a listed entry costs one lookup.
    if (!slotOf_.tryEmplace(key(entry), slots_.size())) return;
    try {
      if (owns()) entry->checkCanBeTakenOver();
      if (holder_) entry->setParentMapping(holder_);
    } catch (...) {
      slotOf_.erase(key(entry));
      throw;
    }
    if (owns()) entry->takeOverFromM();
    fillSlot(entry);
  }
  void append(std::unique_ptr<T> entry) { append(entry.release()); }

  // Takes an entry out of an owning list: the caller owns it from now on.
  std::unique_ptr<T> takeOut(T* entry) {
    if (!owns())
      gxlcg_assertion_failed("mapping/MappingList", __LINE__, "A referring list owns nothing");
    if (!unlist(entry)) return nullptr;
    entry->disownFromCpp();
    return std::unique_ptr<T>(entry);
  }
  // Drops an entry without deleting it. An owning list hands it to the scripting side (deleted
  // now if no script value refers to it); a referring list leaves it with its owner.
  void release(T* entry) {
    if (unlist(entry) && owns()) vn::mi::releaseToM(entry);
  }
  // Drops an entry and has it destroyed by whoever owns it.
  void destroy(T* entry) {
    if (unlist(entry)) dispose(entry, Dropped::Destroyed);
  }
  // Drops every entry, last to first.
  void clear(Dropped how) {
    while (T* last = back()) {
      unlist(last);
      dispose(last, how);
    }
  }
  // The list holds `kept` from now on, in that order; the entries it held that are not kept are
  // destroyed or released, in their order. A list that holds `kept` already stays as it is.
  void rebuild(const std::vector<T*>& kept, Dropped notKept) {
    if (std::ranges::equal(*this, kept)) return;
    if (empty()) {
      reserve(slots_.size() + kept.size());
      for (T* entry : kept) append(entry);
      return;
    }
    const std::unordered_set<const T*> keep(kept.begin(), kept.end());
    for (T* entry : entries())
      if (!keep.contains(entry)) {
        unlist(entry);
        dispose(entry, notKept);
      }
    const std::vector<T*> listed = entries();
    const std::unordered_set<const T*> wasListed(listed.begin(), listed.end());
    resetSlots();
    reserve(kept.size());
    for (T* entry : kept) {
      if (!entry || contains(entry)) continue;
      if (wasListed.contains(entry))
        addSlot(entry);  // held already: its parent and owner stand
      else
        append(entry);
    }
  }

  // Room for `count` entries in the list and its indexes, so that appending them grows nothing.
  void reserve(std::size_t count) {
    slots_.reserve(count);
    ranks_.reserve(count);
    slotOf_.reserve(count);
    if constexpr (NamedEntry<T>) byName_.reserve(count);
  }

  // Takes out an entry that is being destroyed elsewhere, without calling into it.
  void forget(const vn::mi::Handle* entry) {
    if (const std::size_t* slot = slotOf_.find(entry)) emptySlot(entry, *slot);
  }
  // Keeps the name index right when a listed entry is renamed.
  void renamed(const vn::mi::Handle* entry) {
    static_assert(NamedEntry<T>, "only named entries are indexed by name");
    const std::size_t* found = slotOf_.find(entry);
    if (!found) return;
    const std::size_t slot = *found;
    byName_.erase(slot);
    byName_.insert(slot, slots_[slot]->getVantorEntryPointFunctionName(), nameAt());
  }

 private:
  static const vn::mi::Handle* key(const T* entry) { return entry; }

  bool unlist(T* entry) {
    const std::size_t* found = entry ? slotOf_.find(key(entry)) : nullptr;
    if (!found) return false;
    emptySlot(key(entry), *found);
    return true;
  }

  // Every change of the entries goes through emptySlot, fillSlot or resetSlots: each tells the
  // mappings that kept their offered texts. An entry that is being destroyed leaves the name
  // index here too, by its slot alone.
  void emptySlot(const vn::mi::Handle* entry, std::size_t slot) {
    advanceOfferedTextsRevision();
    if constexpr (NamedEntry<T>) byName_.erase(slot);
    slotOf_.erase(entry);
    slots_[slot] = nullptr;
    ranks_.drop(slot);
    if (ranks_.holes() > ranks_.live() + kSlack) compact();
  }

  void dispose(T* entry, Dropped how) {
    if (!owns()) {
      if constexpr (requires { entry->destroy(); })
        if (how == Dropped::Destroyed) entry->destroy();
      return;
    }
    if (how == Dropped::Released)
      vn::mi::releaseToM(entry);
    else
      delete entry;
  }

  // Reads the name of an indexed slot, which holds a live entry.
  auto nameAt() const {
    return [this](std::size_t slot) -> const std::u16string& {
      return slots_[slot]->getVantorEntryPointFunctionName();
    };
  }

  void addSlot(T* entry) {
    slotOf_.tryEmplace(key(entry), slots_.size());
    fillSlot(entry);
  }
  // The next slot, whose place slotOf_ holds already.
  void fillSlot(T* entry) {
    advanceOfferedTextsRevision();
    if constexpr (NamedEntry<T>)
      byName_.insert(slots_.size(), entry->getVantorEntryPointFunctionName(), nameAt());
    slots_.push_back(entry);
    ranks_.append();
  }

  void resetSlots() {
    advanceOfferedTextsRevision();
    slots_.clear();
    ranks_.clear();
    slotOf_.clear();
    if constexpr (NamedEntry<T>) byName_.clear();
  }

  // Closes the holes: entries keep their order, and the indexes take their new slots in place,
  // without building anything again.
  void compact() {
    constexpr std::size_t kHole = SIZE_MAX;
    std::vector<std::size_t> moved(slots_.size(), kHole);
    std::size_t next = 0;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot]) {
        moved[slot] = next;
        slots_[next++] = slots_[slot];
      }
    slots_.resize(next);
    slotOf_.renumber([&moved](std::size_t slot) { return moved[slot]; });
    if constexpr (NamedEntry<T>)
      byName_.renumber([&moved](std::size_t slot) { return moved[slot]; }, next);
    ranks_.assignLive(next);
  }

  static constexpr std::size_t kSlack = 16;

  CppModelMapping* holder_;
  ListOwnership ownership_;
  std::vector<T*> slots_;  // in list order; null where an entry was dropped
  RankTree ranks_;         // the live slots' positions
  SlotIndex slotOf_;
  // Named entries only: the slots of each name, in list order.
  NameIndex byName_;
};

}  // namespace codemapping_cpp
