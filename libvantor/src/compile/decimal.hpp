#pragma once

// Exact decimal numbers for sample times. Periods and offsets are written as decimals (0.01),
// which binary doubles hold only approximately; the fundamental step and the multiple checks
// work on the decimal each double was written as, so that 0.1 is a multiple of 0.01.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vn::detail {

// digits * 10^exponent, kept with no trailing zero in `digits` (zero is 0 * 10^0).
struct Decimal {
  std::uint64_t digits = 0;
  std::int32_t exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// The shortest text that reads back as `value` ("0.01", "1e-05"); `value` is finite.
std::string shortestText(double value);
// Reads an unsigned decimal ("5", "0.01", "2.5e-3"); nullopt for anything else, and for more
// significant digits than 64 bits hold.
std::optional<Decimal> parseDecimal(std::string_view text);
// The decimal that shortestText writes for a finite value >= 0.
Decimal decimalOf(double value);
// The double nearest to the decimal.
double toDouble(const Decimal& value);

// The greatest common divisor of two decimals, one of them non-zero; nullopt when the two
// cannot be brought to one exponent in 64 bits.
std::optional<Decimal> gcd(const Decimal& a, const Decimal& b);
// Whether `value` is a whole multiple of `step` (step non-zero); nullopt as for gcd.
std::optional<bool> isMultipleOf(const Decimal& value, const Decimal& step);

}  // namespace vn::detail
