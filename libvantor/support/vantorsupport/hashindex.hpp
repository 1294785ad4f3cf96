#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "vantorsupport/addresstable.hpp"

namespace vn {

// Objects found by a hash of their key that the caller computes, and a test of the object the
// caller gives: open addressing with linear probing over cells of a hash and a pointer, in one
// array. A probe reads an object's own bytes only where the whole 64-bit hash matches, so that
// an insert of a new key reads one cell, mostly, and allocates nothing until the table grows.
// The table holds no keys of its own: an object's key must not change while it is entered.
template <class T>
class HashIndex {
 public:
  // The object whose key has this hash and that `matches`, or nullptr.
  template <class Matches>
  T* find(std::uint64_t hash, Matches matches) const {
    if (cells_.empty()) return nullptr;
    for (std::size_t at = home(hash); cells_[at].object; at = next(at))
      if (cells_[at].hash == hash && matches(*cells_[at].object)) return cells_[at].object;
    return nullptr;
  }

  // Starts to fetch the cell where a probe for this hash begins, so that work done before the
  // probe hides the wait for memory: a large table's cells are seldom in the cache.
  void prefetch(std::uint64_t hash) const {
    if (!cells_.empty()) __builtin_prefetch(&cells_[home(hash)]);
  }

  // Enters the object unless one that `matches` is entered with the same hash: the object
  // entered under the key, and whether it is `object`, entered now. One probe either way.
  template <class Matches>
  std::pair<T*, bool> emplace(std::uint64_t hash, T* object, Matches matches) {
    if (2 * (size_ + 1) > cells_.size()) rehash(std::max(kMinCells, 2 * cells_.size()));
    std::size_t at = home(hash);
    for (; cells_[at].object; at = next(at))
      if (cells_[at].hash == hash && matches(*cells_[at].object)) return {cells_[at].object, false};
    cells_[at] = {hash, object};
    ++size_;
    return {object, true};
  }

  // Removes the object, entered with this hash; the cells after it that probed past it move
  // back, so that no tombstone stays.
  void erase(std::uint64_t hash, const T* object) {
    if (cells_.empty()) return;
    std::size_t hole = home(hash);
    while (cells_[hole].object != object) {
      if (!cells_[hole].object) return;
      hole = next(hole);
    }
    for (std::size_t at = next(hole); cells_[at].object; at = next(at))
      if (!probeReaches(home(cells_[at].hash), hole, at)) {
        cells_[hole] = cells_[at];
        hole = at;
      }
    cells_[hole] = {};
    --size_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Gives the cells back: a table that goes with everything it holds need not empty them.
  void clear() {
    cells_ = {};
    size_ = 0;
  }
  // Room for `count` objects without growing.
  void reserve(std::size_t count) {
    if (2 * count > cells_.size()) rehash(std::bit_ceil(std::max(kMinCells, 2 * count)));
  }

 private:
  struct Cell {
    std::uint64_t hash = 0;
    T* object = nullptr;
  };
  static constexpr std::size_t kMinCells = 16;

  std::size_t home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash) & (cells_.size() - 1);
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }
  // The objects entered are distinct: each goes to the first free cell of its probe unread.
  void rehash(std::size_t cells) {
    std::vector<Cell> old(cells, Cell{});
    old.swap(cells_);
    for (const Cell& cell : old) {
      if (!cell.object) continue;
      std::size_t at = home(cell.hash);
      while (cells_[at].object) at = next(at);
      cells_[at] = cell;
    }
  }

  std::vector<Cell> cells_;
  std::size_t size_ = 0;
};

}  // namespace vn
