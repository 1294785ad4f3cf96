#include "files/jsonwriter.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vn::detail {

namespace {

// Numbers with the decimal point this far from the first digit are written without exponent.
constexpr int kWidestFixed = 15;
constexpr int kNarrowestFixed = -4;

std::string exponentText(int exponent) {
  std::string text = exponent < 0 ? "-" : "+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

// `digits` × 10^(point - digits.size()): point is where the decimal point falls after the
// first digit's position.
std::string layOut(const std::string& digits, int point) {
  const int count = static_cast<int>(digits.size());
  if (count <= point && point <= kWidestFixed)
    return digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
  if (0 < point && point <= kWidestFixed)
    return digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  if (kNarrowestFixed < point && point <= 0)
    return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  const std::string mantissa = count == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return mantissa + "e" + exponentText(point - 1);
}

void write(const nlohmann::ordered_json& value, int depth, std::string& out) {
  const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      out += (first ? "" : ",\n") + inner + nlohmann::ordered_json(key).dump() + ": ";
      write(member, depth + 1, out);
      first = false;
    }
    out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ') + "}";
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += (i ? ",\n" : "") + inner;
      write(value[i], depth + 1, out);
    }
    out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ') + "]";
  } else if (value.is_number_float()) {
    out += numberText(value.get<double>());
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string numberText(double number) {
  if (!std::isfinite(number)) return "null";
  const std::string sign = std::signbit(number) ? "-" : "";
  if (number == 0) return sign + "0.0";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                 std::chars_format::scientific)
                       .ptr;
  const std::string scientific(buffer, end);  // d[.ddd]e±XX, the shortest that reads back
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);
  return sign + layOut(digits, std::stoi(scientific.substr(e + 1)) + 1);
}

std::string jsonText(const nlohmann::ordered_json& value) {
  std::string out;
  write(value, 0, out);
  return out;
}

}  // namespace vn::detail
