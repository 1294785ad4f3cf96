#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vn {

// Where addresses start their probe: the finaliser of MurmurHash3, as addresses share their low
// and high bits.
inline std::uint64_t mixBits(std::uint64_t bits) {
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return bits;
}
// In a table of linear probing, whether a key at home `from` is found at `at` without passing
// `hole`: `hole` does not lie cyclically in [from, at). A key that is not moves back into the
// hole when a key before it goes.
inline bool probeReaches(std::size_t from, std::size_t hole, std::size_t at) {
  return from <= at ? !(from <= hole && hole < at) : (at < hole && hole < from);
}

// Where keys numbered in the order they come start their probe: each run of eight numbers has
// neighbouring cells, so that keys entered in their order share cache lines; the runs are spread
// over the table, so that no long run of taken cells forms.
inline std::uint64_t runsOfEight(std::uint64_t number) {
  constexpr unsigned kRunBits = 3;
  return (mixBits(number >> kRunBits) << kRunBits) | (number & ((1U << kRunBits) - 1));
}

struct AddressBits {
  std::uint64_t operator()(const void* key) const {
    return mixBits(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)));
  }
};

// A value per object address: open addressing with linear probing in one array, so that an
// insert allocates nothing until the table grows, and a look-up reads one cell, mostly. Keys
// are not null. `Home` gives the bits a key's probe starts from. The host's per-block table and
// the plug-in's list indexes are tables of this kind.
template <class Value, class Home = AddressBits>
class AddressTable {
 public:
  // The key's value, or null. The pointer holds until the next insert or erase.
  const Value* find(const void* key) const {
    if (cells_.empty()) return nullptr;
    for (std::size_t at = home(key);; at = next(at)) {
      if (cells_[at].key == key) return &cells_[at].value;
      if (!cells_[at].key) return nullptr;
    }
  }
  Value* find(const void* key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
  bool contains(const void* key) const { return find(key) != nullptr; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Enters the key with its value unless it is entered already: the key's value, and whether
  // it was entered now. One probe either way.
  std::pair<Value*, bool> emplace(const void* key, Value value) {
    if (2 * (size_ + 1) > cells_.size()) rehash(std::max(kMinCells, 2 * cells_.size()));
    std::size_t at = home(key);
    for (; cells_[at].key; at = next(at))
      if (cells_[at].key == key) return {&cells_[at].value, false};
    cells_[at] = {key, std::move(value)};
    ++size_;
    return {&cells_[at].value, true};
  }
  // The same, answering only whether it was entered now.
  bool tryEmplace(const void* key, Value value) { return emplace(key, std::move(value)).second; }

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
      if (!probeReaches(home(cells_[at].key), hole, at)) {
        cells_[hole] = std::move(cells_[at]);
        hole = at;
      }
    cells_[hole] = {};
    --size_;
  }

  // Gives every key the value `renumbered` answers for its value.
  template <typename Renumber>
  void renumber(Renumber renumbered) {
    for (Cell& cell : cells_)
      if (cell.key) cell.value = renumbered(cell.value);
  }
  // Shows `visit` every key with its value, in no particular order.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const Cell& cell : cells_)
      if (cell.key) visit(cell.key, cell.value);
  }

  void clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    size_ = 0;
  }
  // Starts bringing the key's home cell into the cache, for an insert or look-up to come.
  // Always inlined, as the hints that call it: the compiler takes a function that only
  // prefetches for one without effect, and drops its calls.
  [[gnu::always_inline]] void prefetch(const void* key) const {
    if (!cells_.empty()) __builtin_prefetch(&cells_[home(key)]);
  }
  // Room for `count` keys without growing.
  void reserve(std::size_t count) {
    if (2 * count > cells_.size()) rehash(std::bit_ceil(std::max(kMinCells, 2 * count)));
  }

 private:
  struct Cell {
    const void* key = nullptr;
    Value value{};
  };
  static constexpr std::size_t kMinCells = 16;

  std::size_t home(const void* key) const {
    return static_cast<std::size_t>(Home()(key)) & (cells_.size() - 1);
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }
  void rehash(std::size_t cells) {
    std::vector<Cell> old(cells, Cell{});
    old.swap(cells_);
    size_ = 0;
    for (Cell& cell : old)
      if (cell.key) emplace(cell.key, std::move(cell.value));
  }

  std::vector<Cell> cells_;
  std::size_t size_ = 0;
};

}  // namespace vn
