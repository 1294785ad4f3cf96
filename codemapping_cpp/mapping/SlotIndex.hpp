#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace codemapping_cpp {

// The slot of each entry of a MappingList, by the entry's address: open addressing with linear
// probing in one array, so that an insert allocates nothing until the table grows, and a
// look-up reads one cell, mostly. Keys are not null.
class SlotIndex {
 public:
  // The key's slot, or null. The pointer holds until the next insert or erase.
  const std::size_t* find(const void* key) const {
    if (cells_.empty()) return nullptr;
    for (std::size_t at = home(key);; at = next(at)) {
      if (cells_[at].key == key) return &cells_[at].slot;
      if (!cells_[at].key) return nullptr;
    }
  }
  bool contains(const void* key) const { return find(key) != nullptr; }
  // Starts loading the cell where the key's probe begins.
  void prefetch(const void* key) const {
    if (!cells_.empty()) __builtin_prefetch(&cells_[home(key)]);
  }
  std::size_t size() const { return size_; }

  // Enters the key with its slot unless it is entered already; whether it was.
  bool tryEmplace(const void* key, std::size_t slot) {
    if (2 * (size_ + 1) > cells_.size()) rehash(std::max(kMinCells, 2 * cells_.size()));
    std::size_t at = home(key);
    for (; cells_[at].key; at = next(at))
      if (cells_[at].key == key) return false;
    cells_[at] = {key, slot};
    ++size_;
    return true;
  }

  // Removes the key; the cells after it that probed past it move back, so that no tombstone
  // stays.
  void erase(const void* key) {
    if (cells_.empty()) return;
    std::size_t hole = home(key);
    while (cells_[hole].key != key) {
      if (!cells_[hole].key) return;
      hole = next(hole);
    }
    for (std::size_t at = next(hole); cells_[at].key; at = next(at))
      if (!reaches(home(cells_[at].key), hole, at)) {
        cells_[hole] = cells_[at];
        hole = at;
      }
    cells_[hole] = {};
    --size_;
  }

  // Gives every key the slot `renumbered` answers for its slot.
  template <typename Renumber>
  void renumber(Renumber renumbered) {
    for (Cell& cell : cells_)
      if (cell.key) cell.slot = renumbered(cell.slot);
  }

  void clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    size_ = 0;
  }
  // Room for `count` keys without growing.
  void reserve(std::size_t count) {
    if (2 * count > cells_.size()) rehash(std::bit_ceil(std::max(kMinCells, 2 * count)));
  }

 private:
  struct Cell {
    const void* key = nullptr;
    std::size_t slot = 0;
  };
  static constexpr std::size_t kMinCells = 16;

  std::size_t home(const void* key) const {
    // The finaliser of MurmurHash3: addresses share their low and high bits.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits) & (cells_.size() - 1);
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }
  // Whether a key at home `from` is found at `at` without passing `hole`: `hole` does not lie
  // cyclically in [from, at).
  static bool reaches(std::size_t from, std::size_t hole, std::size_t at) {
    return from <= at ? !(from <= hole && hole < at) : (at < hole && hole < from);
  }

  void rehash(std::size_t cells) {
    std::vector<Cell> old(cells, Cell{});
    old.swap(cells_);
    size_ = 0;
    for (const Cell& cell : old)
      if (cell.key) tryEmplace(cell.key, cell.slot);
  }

  std::vector<Cell> cells_;
  std::size_t size_ = 0;
};

}  // namespace codemapping_cpp
