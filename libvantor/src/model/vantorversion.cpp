/*
 * Splits dotted version text into digit strings and orders two such versions. Parsing drops
 * leading zeros from each number and zero numbers from the end, and the comparison relies on that
 * form.
 */
#include "vantor/vantorversion.hpp"

#include <algorithm>

namespace vnu {

namespace {

bool isNumber(std::string_view part) {
  return !part.empty() && std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers compare by their count of digits first, then digit by digit.
std::strong_ordering compareNumbers(const std::string& a, const std::string& b) {
  if (const auto bySize = a.size() <=> b.size(); bySize != 0) return bySize;
  const int byDigits = a.compare(b);
  return byDigits < 0   ? std::strong_ordering::less
         : byDigits > 0 ? std::strong_ordering::greater
                        : std::strong_ordering::equal;
}

}  // namespace

std::optional<VantorVersion> VantorVersion::parse(std::string_view text) {
  VantorVersion version;
  for (std::size_t start = 0;;) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    if (!isNumber(part)) return std::nullopt;
    // An all-zero part becomes an empty string, so "1.02.0" ends up as "1", "2" and equals "1.2",
    // while "0" keeps no numbers.
    version.numbers_.emplace_back(part.substr(std::min(part.find_first_not_of('0'), part.size())));
    if (dot == text.size()) break;
    start = dot + 1;
  }
  while (!version.numbers_.empty() && version.numbers_.back().empty()) version.numbers_.pop_back();
  version.text_ = std::string(text);
  version.valid_ = true;
  return version;
}

std::strong_ordering operator<=>(const VantorVersion& a, const VantorVersion& b) {
  // False orders before true, so a version without the valid flag comes before a parsed one,
  // whatever their numbers.
  if (a.valid_ != b.valid_) return a.valid_ <=> b.valid_;
  return std::lexicographical_compare_three_way(
      a.numbers_.begin(), a.numbers_.end(), b.numbers_.begin(), b.numbers_.end(), compareNumbers);
}

}  // namespace vnu
