#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <vantor/nearestname.hpp>

namespace vantor_cli {

using vn::nearestName;

// " Did you mean 'X'?" for the nearest candidate, or "" when none is near.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

// The words with a blank between each two.
std::string joinWords(const std::vector<std::string>& words);

}  // namespace vantor_cli
