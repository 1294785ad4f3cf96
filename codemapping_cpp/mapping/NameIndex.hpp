#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "mapping/SlotList.hpp"

namespace codemapping_cpp {

// The slots of a MappingList's entries by name: one cell per name in one open-addressing array,
// keyed by the name's hash. A cell holds no copy of its name; names are read from the entries
// that the slots hold, so that indexing an entry allocates nothing until the table grows. Every
// indexed slot holds a live entry: an entry leaves the index before its slot is emptied.
class NameIndex {
 public:
  // The slots whose entries bear `name`, ascending. `nameAt(slot)` reads an indexed slot's name.
  template <class NameAt>
  std::span<const std::size_t> slotsOf(std::u16string_view name, const NameAt& nameAt) const {
    const std::size_t at = cellOf(hashOf(name), name, nameAt);
    return at == kNoCell ? std::span<const std::size_t>() : cells_[at].slots.slots();
  }

  // Enters a slot under the name its entry bears now.
  template <class NameAt>
  void insert(std::size_t slot, std::u16string_view name, const NameAt& nameAt) {
    if (2 * (names_ + 1) > cells_.size()) rehash(std::max(kMinCells, 2 * cells_.size()));
    const std::size_t hash = hashOf(name);
    if (slot >= hashOfSlot_.size()) hashOfSlot_.resize(slot + 1);
    hashOfSlot_[slot] = hash;
    std::size_t at = cellOf(hash, name, nameAt);
    if (at != kNoCell) {
      cells_[at].slots.insert(slot);
      return;
    }
    at = home(hash);
    while (!cells_[at].slots.empty()) at = next(at);
    cells_[at].hash = hash;
    cells_[at].slots.insert(slot);
    ++names_;
  }

  // Removes a slot, found by the hash of the name it was entered under. A cell left empty goes;
  // the cells after it that probed past it move back, so that no tombstone stays.
  void erase(std::size_t slot) {
    if (cells_.empty() || slot >= hashOfSlot_.size()) return;
    const std::size_t hash = hashOfSlot_[slot];
    for (std::size_t at = home(hash); !cells_[at].slots.empty(); at = next(at)) {
      if (cells_[at].hash != hash || !std::ranges::binary_search(cells_[at].slots.slots(), slot))
        continue;
      cells_[at].slots.erase(slot);
      if (cells_[at].slots.empty()) closeHole(at);
      return;
    }
  }

  // Gives every slot the one `renumbered` answers; the renumbering keeps the order.
  template <typename Renumber>
  void renumber(Renumber renumbered, std::size_t slots) {
    constexpr std::size_t kDropped = SIZE_MAX;
    std::vector<std::size_t> hashes(slots);
    for (Cell& cell : cells_) {
      if (cell.slots.empty()) continue;
      cell.slots.renumber(renumbered, kDropped);
      for (const std::size_t slot : cell.slots.slots()) hashes[slot] = cell.hash;
    }
    hashOfSlot_ = std::move(hashes);
  }

  void clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    hashOfSlot_.clear();
    names_ = 0;
  }
  // Room for `count` names without growing.
  void reserve(std::size_t count) {
    hashOfSlot_.reserve(count);
    if (2 * count > cells_.size()) rehash(std::bit_ceil(std::max(kMinCells, 2 * count)));
  }

 private:
  struct Cell {
    std::size_t hash = 0;
    SlotList slots;  // empty for a free cell
  };
  static constexpr std::size_t kMinCells = 16;
  static constexpr std::size_t kNoCell = SIZE_MAX;

  static std::size_t hashOf(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
  }
  std::size_t home(std::size_t hash) const { return hash & (cells_.size() - 1); }
  std::size_t next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }

  // The cell of the name, or kNoCell.
  template <class NameAt>
  std::size_t cellOf(std::size_t hash, std::u16string_view name, const NameAt& nameAt) const {
    if (cells_.empty()) return kNoCell;
    for (std::size_t at = home(hash); !cells_[at].slots.empty(); at = next(at)) {
      const Cell& cell = cells_[at];
      if (cell.hash == hash && nameAt(cell.slots.slots().front()) == name) return at;
    }
    return kNoCell;
  }

  void closeHole(std::size_t hole) {
    for (std::size_t at = next(hole); !cells_[at].slots.empty(); at = next(at))
      if (!reaches(home(cells_[at].hash), hole, at)) {
        cells_[hole] = std::move(cells_[at]);
        cells_[at] = Cell{};
        hole = at;
      }
    --names_;
  }
  // Whether a cell at home `from` is found at `at` without passing `hole`: `hole` does not lie
  // cyclically in [from, at).
  static bool reaches(std::size_t from, std::size_t hole, std::size_t at) {
    return from <= at ? !(from <= hole && hole < at) : (at < hole && hole < from);
  }

  void rehash(std::size_t cells) {
    std::vector<Cell> old(cells);
    old.swap(cells_);
    for (Cell& cell : old) {
      if (cell.slots.empty()) continue;
      std::size_t at = home(cell.hash);
      while (!cells_[at].slots.empty()) at = next(at);
      cells_[at] = std::move(cell);
    }
  }

  std::vector<Cell> cells_;
  std::size_t names_ = 0;
  std::vector<std::size_t> hashOfSlot_;  // the hash each indexed slot was entered under
};

}  // namespace codemapping_cpp
