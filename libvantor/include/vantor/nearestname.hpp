#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"

namespace vn {

// The candidate nearest to `name` when it is near enough to be a slip of the keyboard (letter
// case aside, a few letters added, dropped, changed or swapped), else "". Messages name it as a
// suggestion after a name that is refused.
VANTOR_API std::string nearestName(std::string_view name,
                                   const std::vector<std::string>& candidates);

}  // namespace vn
