#pragma once

#include <cstddef>
#include <vector>

namespace codemapping_cpp {

// Ranks among the live slots of a list whose dropped entries leave holes, slots counted from
// 0 and ranks from 1: a count tree over the slots (counts_[i - 1] holds the live slots of
// (i - lowbit(i), i], 1-based). The rank of a slot and the slot of a rank cost O(log N);
// appending a slot costs O(1) while no slot is empty, else O(log N).
class RankTree {
 public:
  std::size_t slots() const { return counts_.size(); }
  std::size_t live() const { return live_; }
  std::size_t holes() const { return counts_.size() - live_; }

  // Appends a live slot.
  void append() {
    const std::size_t i = counts_.size() + 1;
    counts_.push_back(live_ == counts_.size() ? lowbit(i)
                                              : 1 + liveUpTo(i - 1) - liveUpTo(i - lowbit(i)));
    ++live_;
  }
  // Marks a live slot as a hole.
  void drop(std::size_t slot) {
    for (std::size_t i = slot + 1; i <= counts_.size(); i += lowbit(i)) --counts_[i - 1];
    --live_;
  }
  // The rank of a live slot: the live slots up to it, itself included.
  std::size_t rankOf(std::size_t slot) const { return liveUpTo(slot + 1); }
  // The slot of the live slot of that rank, which is at most live().
  std::size_t slotOfRank(std::size_t rank) const {
    std::size_t at = 0;
    std::size_t step = 1;
    while (step * 2 <= counts_.size()) step *= 2;
    for (; step > 0; step /= 2)
      if (at + step <= counts_.size() && counts_[at + step - 1] < rank) {
        at += step;
        rank -= counts_[at - 1];
      }
    return at;
  }

  // `slots` slots from now on, every one live (the holes closed).
  void assignLive(std::size_t slots) {
    counts_.resize(slots);
    for (std::size_t i = 1; i <= slots; ++i) counts_[i - 1] = lowbit(i);
    live_ = slots;
  }
  void clear() {
    counts_.clear();
    live_ = 0;
  }
  void reserve(std::size_t slots) { counts_.reserve(slots); }

 private:
  static std::size_t lowbit(std::size_t i) { return i & (~i + 1); }
  // The live slots among the first `slots`.
  std::size_t liveUpTo(std::size_t slots) const {
    std::size_t sum = 0;
    for (std::size_t i = slots; i > 0; i -= lowbit(i)) sum += counts_[i - 1];
    return sum;
  }

  std::vector<std::size_t> counts_;
  std::size_t live_ = 0;
};

}  // namespace codemapping_cpp
