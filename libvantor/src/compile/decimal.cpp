/*
 * Does exact arithmetic on decimals held as a 64-bit integer and a power of ten. A double enters
 * through its shortest text, which is parsed into digits and exponent, and leaves through text
 * again. Divisor and multiple checks first bring both values to one exponent and then use integer
 * arithmetic, giving nullopt when the scaling overflows.
 */
#include "compile/decimal.hpp"

#include <charconv>
#include <numeric>
#include <system_error>

namespace vn::detail {

namespace {

Decimal normalized(std::uint64_t digits, std::int64_t exponent) {
  // Zero must leave here, because 0 % 10 is 0 and the loop below would never end.
  if (digits == 0) return {};
  // 1200 * 10^-4 becomes 12 * 10^-2, so equal values have equal members and the defaulted
  // comparison works.
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  return {digits, static_cast<std::int32_t>(exponent)};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits of `text` to `digits`; false on overflow. `count` counts the digits read.
bool appendDigits(std::string_view text, std::uint64_t& digits, std::size_t& count) {
  for (char c : text) {
    if (!isDigit(c)) return false;
    if (__builtin_mul_overflow(digits, 10u, &digits) ||
        __builtin_add_overflow(digits, static_cast<std::uint64_t>(c - '0'), &digits))
      return false;
    ++count;
  }
  return true;
}

std::optional<std::int64_t> exponentOf(std::string_view text) {
  if (text.empty()) return 0;
  if (text.front() != 'e' && text.front() != 'E') return std::nullopt;
  text.remove_prefix(1);
  // from_chars does not accept a leading plus sign, which texts such as "1e+20" contain.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t exponent = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exponent);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return exponent;
}

// Both at the smaller exponent; nullopt when a scaled value does not fit.
std::optional<std::pair<std::uint64_t, std::uint64_t>> aligned(const Decimal& a, const Decimal& b) {
  const auto scaled = [](std::uint64_t digits, std::int64_t by) -> std::optional<std::uint64_t> {
    for (; by > 0; --by)
      if (__builtin_mul_overflow(digits, 10u, &digits)) return std::nullopt;
    return digits;
  };
  // For 0.1 and 0.01 the smaller exponent is -2, giving 10 and 1. A zero is not scaled, as it is
  // zero at any exponent.
  const std::int64_t low = std::min(a.exponent, b.exponent);
  const auto first = scaled(a.digits, a.digits ? a.exponent - low : 0);
  const auto second = scaled(b.digits, b.digits ? b.exponent - low : 0);
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

}  // namespace

std::string shortestText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::optional<Decimal> parseDecimal(std::string_view text) {
  const std::size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
  const std::string_view mantissa = text.substr(0, mantissaEnd);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction =
      point < mantissa.size() ? mantissa.substr(point + 1) : std::string_view{};
  std::uint64_t digits = 0;
  std::size_t wholeCount = 0, fractionCount = 0;
  // Both parts run into one integer, and each fraction digit lowers the exponent by one: "2.5e-3"
  // gives 25 and -3 - 1 = -4. "5." and ".5" pass, but a lone point has no digits and is refused.
  if (!appendDigits(whole, digits, wholeCount) || !appendDigits(fraction, digits, fractionCount) ||
      wholeCount + fractionCount == 0)
    return std::nullopt;
  const auto exponent = exponentOf(text.substr(mantissaEnd));
  if (!exponent) return std::nullopt;
  return normalized(digits, *exponent - static_cast<std::int64_t>(fractionCount));
}

// The value must not be negative: parseDecimal takes no sign, and its result is dereferenced
// unchecked.
Decimal decimalOf(double value) { return *parseDecimal(shortestText(value + 0.0)); }  // -0 is 0

double toDouble(const Decimal& value) {
  // Going through text leaves the rounding to from_chars, in one step. Multiplying by a power of
  // ten could round twice.
  const std::string text = std::to_string(value.digits) + "e" + std::to_string(value.exponent);
  double result = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

std::optional<Decimal> gcd(const Decimal& a, const Decimal& b) {
  const auto both = aligned(a, b);
  if (!both) return std::nullopt;
  // The exponent must be the one aligned scaled to. For 0.1 and 0.04 the scaled values are 10 and
  // 4, their divisor is 2, and the result is 0.02. With one value zero, the other comes back.
  return normalized(std::gcd(both->first, both->second), std::min(a.exponent, b.exponent));
}

std::optional<bool> isMultipleOf(const Decimal& value, const Decimal& step) {
  const auto both = aligned(value, step);
  if (!both) return std::nullopt;
  // 0.3 against 0.1 is 3 % 1, so it counts as a multiple, although the same division in doubles
  // falls just short of 3. Zero is a multiple of any step.
  return both->first % both->second == 0;
}

}  // namespace vn::detail
