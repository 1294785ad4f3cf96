#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor_cli {

// The candidate nearest to `name` when it is near enough to be a slip of the keyboard (letter
// case aside, a few letters added, dropped, changed or swapped), else "".
std::string nearestName(std::string_view name, const std::vector<std::string>& candidates);

// " Did you mean 'X'?" for the nearest candidate, or "" when none is near.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

// The words with a blank between each two.
std::string joinWords(const std::vector<std::string>& words);

}  // namespace vantor_cli
