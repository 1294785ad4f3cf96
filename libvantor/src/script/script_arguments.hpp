#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/qvarray.hpp"

class VNRootBD;

// Reading the inputs of host script functions; every bad input raises a diagnostic.
namespace vn::detail {

// Raises "vantor:script:WrongArgumentCount" unless exactly `count` inputs were given, or one
// of the `allowed` counts.
void checkArgumentCount(std::string_view function, const std::vector<qvArray>& args,
                        std::size_t count);
void checkArgumentCount(std::string_view function, const std::vector<qvArray>& args,
                        std::initializer_list<std::size_t> allowed);
// A char row as UTF-8.
std::string textArgument(const qvArray& value);
// A 1-based argument number: a whole numeric scalar of 1 or more.
std::size_t argumentNumber(std::string_view function, const qvArray& value);
// The model of a numeric handle.
VNRootBD& modelArgument(std::string_view function, const qvArray& value);

}  // namespace vn::detail
