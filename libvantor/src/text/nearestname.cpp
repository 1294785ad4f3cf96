#include "vantor/nearestname.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>

namespace vn {

namespace {

std::string folded(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// Edits that turn one name into the other, a swap of neighbours counting as one. Three rows of
// the table are enough: a swap reaches back two.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> twoBack(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], twoBack[j - 2] + 1);
    }
    std::swap(twoBack, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string>& candidates) {
  const std::size_t tolerated = std::max<std::size_t>(1, name.size() / 3);
  const std::string foldedName = folded(name);
  std::size_t best = std::numeric_limits<std::size_t>::max();
  std::string nearest;
  for (const std::string& candidate : candidates) {
    // Names whose lengths differ by more than the tolerance are at least that far apart.
    const std::size_t lengthGap =
        std::max(name.size(), candidate.size()) - std::min(name.size(), candidate.size());
    if (lengthGap > tolerated) continue;
    const std::size_t distance = editDistance(foldedName, folded(candidate));
    if (distance <= tolerated && distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace vn
