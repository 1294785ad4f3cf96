#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <utility>

namespace codemapping_cpp {

// Starts bringing the cache line that holds `object` into the cache, for a read to come. Always
// inlined, as the walks that call it: the compiler takes a function that only prefetches for
// one without effect, and drops its calls.
template <class T>
[[gnu::always_inline]] inline void prefetch(const T& object) {
  __builtin_prefetch(&object);
}

// Every cache line of `bytes` bytes from `object`, which a read to come goes across.
[[gnu::always_inline]] inline void prefetchBytes(const void* object, std::size_t bytes) {
  constexpr std::size_t kLine = 64;
  for (std::size_t at = 0; at < bytes; at += kLine)
    __builtin_prefetch(static_cast<const char*>(object) + at);
}

// Visits the elements of `range` in order, handing `prefetch` each element `distance` places
// ahead of the one visited (the first `distance` before the first visit): what a visit reads of
// elements that lie far apart in memory arrives while the elements before are visited, rather
// than when the visit waits for it. `visit` must not change the range.
template <std::ranges::forward_range Range, class Prefetch, class Visit>
void visitPrefetched(Range&& range, std::size_t distance, Prefetch prefetch, Visit visit) {
  auto ahead = std::ranges::begin(range);
  const auto end = std::ranges::end(range);
  for (std::size_t i = 0; i < distance && ahead != end; ++i) prefetch(*ahead++);
  for (auto&& element : range) {
    if (ahead != end) prefetch(*ahead++);
    visit(element);
  }
}

namespace detail {

// Holds each value pushed for a fixed number of pushes: the second stage of a walk that
// fetches ahead, working on what the first stage asked the memory for a while ago.
template <class T, std::size_t Steps>
class DelayLine {
 public:
  // The value pushed `Steps` pushes ago; a value-initialised T in the first `Steps` pushes.
  T push(T value) { return std::exchange(slots_[count_++ % Steps], value); }
  // Hands over the values still held, oldest first.
  template <class Take>
  void drain(Take take) {
    for (std::size_t at = count_ - std::min(count_, Steps); at < count_; ++at)
      take(slots_[at % Steps]);
    count_ = 0;
  }

 private:
  std::array<T, Steps> slots_{};
  std::size_t count_ = 0;
};

}  // namespace detail

// As visitPrefetched, for a visit of the object each element leads to (`follow` answers a
// pointer to it, or null for none): two fetches stand between an element and that object, so
// the elements are prefetched 2 * Distance places ahead and the objects, whole, Distance places
// ahead. `visit` sees each object in the order of the elements that lead to them.
template <std::size_t Distance, std::ranges::forward_range Range, class Prefetch, class Follow,
          class Visit>
void visitFollowedPrefetched(Range&& range, Prefetch prefetch, Follow follow, Visit visit) {
  using Followed = decltype(follow(*std::ranges::begin(range)));
  const auto visitDue = [&](Followed object) {
    if (object) visit(*object);
  };
  detail::DelayLine<Followed, Distance> due;
  visitPrefetched(range, 2 * Distance, prefetch, [&](auto&& element) {
    const Followed object = follow(element);
    if (object) prefetchBytes(object, sizeof(*object));
    visitDue(due.push(object));
  });
  due.drain(visitDue);
}

}  // namespace codemapping_cpp
