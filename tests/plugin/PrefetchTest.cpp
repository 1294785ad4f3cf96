// A walk with look-ahead visits every element once, in order, and hands each element to the
// prefetch once, the given number of places before its visit, whatever the range.
#include <gtest/gtest.h>

#include <cstddef>
#include <list>
#include <ranges>
#include <string>
#include <vector>

#include "support/Prefetch.hpp"

namespace codemapping_cpp::testing {
namespace {

// What a walk did, in order: "p3" for a prefetch of the element 3, "v3" for its visit.
template <class Range>
std::string walked(Range&& range, std::size_t distance) {
  std::string events;
  visitPrefetched(
      range, distance,
      [&](int element) {
        prefetch(element);
        events += "p" + std::to_string(element) + " ";
      },
      [&](int element) { events += "v" + std::to_string(element) + " "; });
  return events;
}

template <class Range>
class PrefetchedWalkTest : public ::testing::Test {};

using Ranges = ::testing::Types<std::vector<int>, std::list<int>>;
TYPED_TEST_SUITE(PrefetchedWalkTest, Ranges);

TYPED_TEST(PrefetchedWalkTest, EveryElementIsFetchedAheadOnceAndVisitedOnceInOrder) {
  struct Case {
    TypeParam range;
    std::size_t distance;
    const char* events;
  };
  const Case cases[] = {
      {{}, 2, ""},
      {{0}, 0, "p0 v0 "},
      {{0}, 1, "p0 v0 "},
      {{0, 1, 2}, 1, "p0 p1 v0 p2 v1 v2 "},
      {{0, 1, 2, 3}, 2, "p0 p1 p2 v0 p3 v1 v2 v3 "},
      {{0, 1, 2}, 3, "p0 p1 p2 v0 v1 v2 "},
      {{0, 1}, 8, "p0 p1 v0 v1 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walked(c.range, c.distance), c.events) << "distance " << c.distance;
}

TEST(PrefetchedWalkTest, AViewIsWalkedAsItsElementsCome) {
  const std::vector<int> numbers{0, 1, 2, 3, 4, 5};
  auto even = numbers | std::views::filter([](int n) { return n % 2 == 0; });
  EXPECT_EQ(walked(even, 1), "p0 p2 v0 p4 v2 v4 ");
}

// A walk over elements that lead to objects, some to none: "p3" and "v3" as above, "f30" for a
// prefetch of the object element 3 leads to (30) and "o30" for its visit.
std::string followed(const std::vector<int>& elements) {
  std::vector<int> objects;
  for (const int element : elements) objects.push_back(10 * element);
  std::string events;
  visitFollowedPrefetched<2>(
      elements, [&](int element) { events += "p" + std::to_string(element) + " "; },
      [&](int element) -> const int* {
        events += "v" + std::to_string(element) + " ";
        return element % 3 == 2 ? nullptr : &objects[static_cast<std::size_t>(element)];
      },
      [&](const int& object) { events += "o" + std::to_string(object) + " "; });
  return events;
}

TEST(PrefetchedWalkTest, ObjectsTheElementsLeadToAreVisitedInTheirOrderAfterTheirElements) {
  struct Case {
    std::vector<int> elements;
    const char* events;
  };
  // Elements are fetched four places ahead; each object is visited two elements after its own.
  const Case cases[] = {
      {{}, ""},
      {{0}, "p0 v0 o0 "},
      {{0, 1, 2}, "p0 p1 p2 v0 v1 v2 o0 o10 "},
      {{0, 1, 2, 3, 4, 5, 6}, "p0 p1 p2 p3 p4 v0 p5 v1 p6 v2 o0 v3 o10 v4 v5 o30 v6 o40 o60 "},
  };
  for (const Case& c : cases) EXPECT_EQ(followed(c.elements), c.events);
}

}  // namespace
}  // namespace codemapping_cpp::testing
