#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <vantorsupport/addresstable.hpp>

#include "support/SlotList.hpp"

namespace codemapping_cpp {

// The slots of a MappingList's entries by name: one cell per name in one open-addressing array,
// keyed by the name's hash. A cell holds no copy of its name; names are read from the entries
// that the slots hold, so that indexing an entry allocates nothing until the table grows. Every
// indexed slot holds a live entry: an entry leaves the index before its slot is emptied. A probe
// reads one byte per cell, a tag of the hash, and a cell only when its tag matches.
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
    if (slot == hashOfSlot_.size())
      hashOfSlot_.push_back(hash);  // a slot appended, as nearly all are
    else
      hashOfSlot_.at(slot) = hash;
    std::size_t at = cellOf(hash, name, nameAt);
    if (at != kNoCell) {
      cells_[at].slots.insert(slot);
      return;
    }
    at = home(hash);
    while (tags_[at] != kFree) at = next(at);
    tags_[at] = tagOf(hash);
    cells_[at].hash = hash;
    cells_[at].slots.insert(slot);
    ++names_;
  }

  // Removes a slot, found by the hash of the name it was entered under. A cell left empty goes;
  // the cells after it that probed past it move back, so that no tombstone stays.
  void erase(std::size_t slot) {
    if (cells_.empty() || slot >= hashOfSlot_.size()) return;
    const std::size_t hash = hashOfSlot_[slot];
    const std::uint8_t tag = tagOf(hash);
    for (std::size_t at = home(hash); tags_[at] != kFree; at = next(at)) {
      if (tags_[at] != tag || cells_[at].hash != hash ||
          !std::ranges::binary_search(cells_[at].slots.slots(), slot))
        continue;
      cells_[at].slots.erase(slot);
      if (cells_[at].slots.empty()) closeHole(at);  // resets the cell
      return;
    }
  }

  // Gives every slot the one `renumbered` answers; the renumbering keeps the order.
  template <typename Renumber>
  void renumber(Renumber renumbered, std::size_t slots) {
    constexpr std::size_t kDropped = SIZE_MAX;
    std::vector<std::size_t> hashes(slots);
    for (Cell& cell : cells_) {
      if (cell.slots.empty()) continue;  // a free cell holds no slot
      cell.slots.renumber(renumbered, kDropped);
      for (const std::size_t slot : cell.slots.slots()) hashes[slot] = cell.hash;
    }
    hashOfSlot_ = std::move(hashes);
  }

  void clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    std::fill(tags_.begin(), tags_.end(), kFree);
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
    SlotList slots;  // empty in a free cell
  };
  static constexpr std::size_t kMinCells = 16;
  static constexpr std::size_t kNoCell = SIZE_MAX;
  static constexpr std::uint8_t kFree = 0;

  // The top seven bits of the hash, which pick no cell, with the high bit set.
  static std::uint8_t tagOf(std::size_t hash) {
    return static_cast<std::uint8_t>(0x80U | (static_cast<std::uint64_t>(hash) >> 57U));
  }

  // Four code units at a time, each step mixed by a multiply, then the finaliser of
  // MurmurHash3, whose high bits reach the low ones that pick a cell: names are short, and most
  // differ in their last units only.
  static std::size_t hashOf(std::u16string_view name) {
    constexpr std::size_t kUnitsPerStep = sizeof(std::uint64_t) / sizeof(char16_t);
    std::uint64_t bits = name.size();
    std::size_t at = 0;
    for (; at + kUnitsPerStep <= name.size(); at += kUnitsPerStep) {
      std::uint64_t step = 0;
// GCC takes the copy for a read past the end of a short name it sees whole (a literal), which
// the loop's bound excludes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
      std::memcpy(&step, name.data() + at, sizeof step);
#pragma GCC diagnostic pop
      bits = mixed(bits, step);
    }
    // The last units by shifts: a short copy would stall the load that reads it back.
    std::uint64_t rest = 0;
    for (unsigned shift = 0; at < name.size(); ++at, shift += 16) {
      rest |= static_cast<std::uint64_t>(name[at]) << shift;
    }
    return static_cast<std::size_t>(vn::mixBits(mixed(bits, rest)));
  }
  static std::uint64_t mixed(std::uint64_t bits, std::uint64_t step) {
    return std::rotl((bits ^ step) * 0x9e3779b97f4a7c15ULL, 31);
  }
  std::size_t home(std::size_t hash) const { return hash & (cells_.size() - 1); }
  std::size_t next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }

  // The cell of the name, or kNoCell.
  template <class NameAt>
  std::size_t cellOf(std::size_t hash, std::u16string_view name, const NameAt& nameAt) const {
    if (cells_.empty()) return kNoCell;
    const std::uint8_t tag = tagOf(hash);
    for (std::size_t at = home(hash); tags_[at] != kFree; at = next(at)) {
      if (tags_[at] != tag) continue;
      const Cell& cell = cells_[at];
      if (cell.hash == hash && nameAt(cell.slots.slots().front()) == name) return at;
    }
    return kNoCell;
  }

  void closeHole(std::size_t hole) {
    for (std::size_t at = next(hole); tags_[at] != kFree; at = next(at))
      if (!vn::probeReaches(home(cells_[at].hash), hole, at)) {
        cells_[hole] = std::move(cells_[at]);
        tags_[hole] = tags_[at];
        hole = at;
      }
    cells_[hole] = Cell{};
    tags_[hole] = kFree;
    --names_;
  }

  void rehash(std::size_t cells) {
    std::vector<Cell> old(cells);
    old.swap(cells_);
    tags_.assign(cells, kFree);
    for (Cell& cell : old) {
      if (cell.slots.empty()) continue;
      std::size_t at = home(cell.hash);
      while (tags_[at] != kFree) at = next(at);
      tags_[at] = tagOf(cell.hash);
      cells_[at] = std::move(cell);
    }
  }

  std::vector<Cell> cells_;
  std::vector<std::uint8_t> tags_;  // kFree, or the tag of the cell's hash
  std::size_t names_ = 0;
  std::vector<std::size_t> hashOfSlot_;  // the hash each indexed slot was entered under
};

}  // namespace codemapping_cpp
