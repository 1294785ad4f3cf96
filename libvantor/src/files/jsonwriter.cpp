#include "files/jsonwriter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// A text that needs no escapes goes out as it is; the others as nlohmann escapes them.
void writeText(const std::string& text, std::string& out) {
  const bool plain = std::ranges::none_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\';
  });
  if (!plain) {
    out += nlohmann::ordered_json(text).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void writeInteger(std::int64_t number, std::string& out) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void indent(int depth, std::string& out) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void write(const nlohmann::ordered_json& value, int depth, std::string& out);

// A non-empty object or array: one member or element a line, indented one level deeper.
void writeContainer(const nlohmann::ordered_json& value, int depth, std::string& out) {
  const bool object = value.is_object();
  out += object ? "{\n" : "[\n";
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (member != value.begin()) out += ",\n";
    indent(depth + 1, out);
    if (object) {
      writeText(member.key(), out);
      out += ": ";
    }
    write(*member, depth + 1, out);
  }
  out += '\n';
  indent(depth, out);
  out += object ? '}' : ']';
}

void write(const nlohmann::ordered_json& value, int depth, std::string& out) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::object:
    case Type::array:
      if (value.empty()) break;
      writeContainer(value, depth, out);
      return;
    case Type::string:
      writeText(value.get_ref<const std::string&>(), out);
      return;
    case Type::number_integer:
      writeInteger(value.get<std::int64_t>(), out);
      return;
    case Type::number_float:
      out += numberText(value.get<double>());
      return;
    default:
      break;
  }
  out += value.dump();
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
