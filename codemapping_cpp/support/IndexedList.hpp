#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/NameIndex.hpp"
#include "support/RankTree.hpp"
#include "support/SlotIndex.hpp"

namespace codemapping_cpp {

// How an IndexedList reads its entries: `Keys::keyOf(entry)` gives the address an entry is found
// by; for a list found by name too, `Keys::nameOf(entry)` gives its name, which lives as long as
// the entry keeps it.
template <class Keys, class T>
concept NamesEntries = requires(const T& entry) {
  { Keys::nameOf(entry) } -> std::same_as<const std::u16string&>;
};

// Entries in order, each once, found by address and (when Keys names them) by name, with their
// positions. It holds pointers and owns nothing. Every operation costs O(log N) or amortised
// O(1): a removed entry leaves a hole that a later compaction closes, a rank tree gives
// positions, and the first entry of a name in list order wins.
template <class T, class Keys>
class IndexedList {
 public:
  static constexpr bool kNamed = NamesEntries<Keys, T>;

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

  IndexedList() = default;
  // The views of a name index read the entries of their own list.
  IndexedList(const IndexedList&) = delete;
  IndexedList& operator=(const IndexedList&) = delete;

  std::size_t size() const { return ranks_.live(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return {&slots_, 0}; }
  const_iterator end() const { return {&slots_, slots_.size()}; }

  // The entry at a 0-based position, or null.
  T* at(std::size_t index) const {
    return index < size() ? slots_[ranks_.slotOfRank(index + 1)] : nullptr;
  }
  T* back() const { return empty() ? nullptr : at(size() - 1); }
  bool contains(const void* key) const { return slotOf_.contains(key); }
  // The position, counted from 1, of the entry of that key, or 0 when none is listed.
  std::size_t position(const void* key) const {
    const std::size_t* slot = slotOf_.find(key);
    return slot ? ranks_.rankOf(*slot) : 0;
  }
  // The entries in order, as a plain copy.
  std::vector<T*> entries() const { return {begin(), end()}; }

  // The first entry of that name in list order, or null.
  T* findByName(std::u16string_view name) const requires kNamed {
    const std::span<const std::size_t> named = byName_.slotsOf(name, nameAt());
    return named.empty() ? nullptr : slots_[named.front()];
  }

  // Appends an entry that the list does not hold yet, once `admit` has accepted it: whether it
  // was appended. What `admit` raises leaves the list as it was. The entry's place is claimed
  // first, so that a listed entry costs one lookup.
  template <class Admit>
  bool append(T* entry, Admit admit) {
    const void* key = Keys::keyOf(entry);
    if (!slotOf_.tryEmplace(key, slots_.size())) return false;
    try {
      admit();
    } catch (...) {
      slotOf_.erase(key);
      throw;
    }
    if constexpr (kNamed) byName_.insert(slots_.size(), Keys::nameOf(*entry), nameAt());
    slots_.push_back(entry);
    ranks_.append();
    return true;
  }
  bool append(T* entry) {
    return append(entry, [] {});
  }
  // Removes the entry of that key without reading it (it may be being destroyed): whether one
  // was listed.
  bool remove(const void* key) {
    const std::size_t* found = slotOf_.find(key);
    if (!found) return false;
    const std::size_t slot = *found;
    if constexpr (kNamed) byName_.erase(slot);
    slotOf_.erase(key);
    slots_[slot] = nullptr;
    ranks_.drop(slot);
    if (ranks_.holes() > ranks_.live() + kSlack) compact();
    return true;
  }
  void clear() {
    slots_.clear();
    ranks_.clear();
    slotOf_.clear();
    if constexpr (kNamed) byName_.clear();
  }
  // Room for `count` entries in the list and its indexes, so that appending them grows nothing.
  void reserve(std::size_t count) {
    slots_.reserve(count);
    ranks_.reserve(count);
    slotOf_.reserve(count);
    if constexpr (kNamed) byName_.reserve(count);
  }
  // A hint for an entry of that key about to be appended: its place in the index is fetched
  // meanwhile.
  [[gnu::always_inline]] void prefetchPlaceOf(const void* key) const { slotOf_.prefetch(key); }
  // Keeps the name index right when the entry of that key is renamed.
  void renamed(const void* key) requires kNamed {
    const std::size_t* found = slotOf_.find(key);
    if (!found) return;
    const std::size_t slot = *found;
    byName_.erase(slot);
    byName_.insert(slot, Keys::nameOf(*slots_[slot]), nameAt());
  }

 private:
  // Reads the name of an indexed slot, which holds a live entry.
  auto nameAt() const {
    return
        [this](std::size_t slot) -> const std::u16string& { return Keys::nameOf(*slots_[slot]); };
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
    if constexpr (kNamed)
      byName_.renumber([&moved](std::size_t slot) { return moved[slot]; }, next);
    ranks_.assignLive(next);
  }

  static constexpr std::size_t kSlack = 16;

  std::vector<T*> slots_;  // in list order; null where an entry was removed
  RankTree ranks_;         // the live slots' positions
  SlotIndex slotOf_;
  NameIndex byName_;  // named entries only: the slots of each name, in list order
};

}  // namespace codemapping_cpp
