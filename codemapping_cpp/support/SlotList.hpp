#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace codemapping_cpp {

// The slots of the entries of one name, ascending. Nearly every name has one entry: that slot
// stays inline, so that indexing an entry allocates no list of its own; a second one moves them
// all to the vector.
class SlotList {
 public:
  std::span<const std::size_t> slots() const {
    if (!many_.empty()) return many_;
    return single_ == kNone ? std::span<const std::size_t>() : std::span(&single_, 1);
  }
  bool empty() const { return single_ == kNone && many_.empty(); }

  // Enters a slot in its place.
  void insert(std::size_t slot) {
    if (empty()) {
      single_ = slot;
      return;
    }
    if (many_.empty()) many_.push_back(std::exchange(single_, kNone));
    many_.insert(std::ranges::lower_bound(many_, slot), slot);
  }
  // Removes a slot if it is entered.
  void erase(std::size_t slot) {
    if (many_.empty()) {
      if (single_ == slot) single_ = kNone;
      return;
    }
    const auto at = std::ranges::lower_bound(many_, slot);
    if (at != many_.end() && *at == slot) many_.erase(at);
    collapse();
  }
  // Gives every slot the one `renumbered` answers, dropping those it answers `dropped` for; the
  // renumbering keeps the order.
  template <typename Renumber>
  void renumber(Renumber renumbered, std::size_t dropped) {
    if (many_.empty()) {
      if (single_ != kNone) single_ = renumbered(single_);
      if (single_ == dropped) single_ = kNone;
      return;
    }
    for (std::size_t& slot : many_) slot = renumbered(slot);
    std::erase(many_, dropped);
    collapse();
  }

 private:
  // A slot left alone goes back inline.
  void collapse() {
    if (many_.size() != 1) return;
    single_ = many_.front();
    many_.clear();
  }

  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t single_ = kNone;
  std::vector<std::size_t> many_;
};

}  // namespace codemapping_cpp
