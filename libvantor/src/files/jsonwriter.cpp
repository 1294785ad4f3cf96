#include "files/jsonwriter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <nlohmann/json.hpp>
#include <vantorsupport/plaintext.hpp>

#include "vantor/text.hpp"

namespace vn::detail {

namespace {

// Numbers with the decimal point this far from the first digit are written without exponent.
constexpr int kWidestFixed = 15;
constexpr int kNarrowestFixed = -4;

// Text is passed on to a stream in pieces of about this size.
constexpr std::size_t kPieceSize = 1 << 16;

// "+05", "-300": a sign and at least two digits.
char* writeExponent(int exponent, char* at) {
  *at++ = exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) *at++ = '0';
  return std::to_chars(at, at + 8, magnitude).ptr;
}

char* copied(std::string_view text, char* at) { return std::copy(text.begin(), text.end(), at); }

// `digits` × 10^(point - digits.size()): point is where the decimal point falls after the
// first digit's position.
char* layOut(std::string_view digits, int point, char* at) {
  const int count = static_cast<int>(digits.size());
  if (count <= point && point <= kWidestFixed) {
    at = copied(digits, at);
    at = std::fill_n(at, point - count, '0');
    return copied(".0", at);
  }
  if (0 < point && point <= kWidestFixed) {
    at = copied(digits.substr(0, static_cast<std::size_t>(point)), at);
    *at++ = '.';
    return copied(digits.substr(static_cast<std::size_t>(point)), at);
  }
  if (kNarrowestFixed < point && point <= 0) {
    at = copied("0.", at);
    at = std::fill_n(at, -point, '0');
    return copied(digits, at);
  }
  *at++ = digits.front();
  if (count > 1) {
    *at++ = '.';
    at = copied(digits.substr(1), at);
  }
  *at++ = 'e';
  return writeExponent(point - 1, at);
}

// The longest number layOut writes: a sign, 17 digits, the zeros and the point of the widest
// fixed form or an exponent.
constexpr std::size_t kLongestNumber = 48;

void passOn(void* stream, std::string_view piece) {
  static_cast<std::ostream*>(stream)->write(piece.data(),
                                            static_cast<std::streamsize>(piece.size()));
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& stream) : out_(passOn, &stream, kPieceSize) {}

void JsonWriter::open(char bracket) {
  char* at = startValue(1);
  *at++ = bracket;
  out_.advance(at);
  levels_.push_back({bracket == '{' ? '}' : ']', true});
}

void JsonWriter::end() {
  const Level closed = levels_.back();
  levels_.pop_back();
  const std::size_t depth = levels_.size();
  char* at = out_.room(2 + 2 * depth);
  if (!closed.empty) at = newLine(at, depth);
  *at++ = closed.close;
  out_.advance(at);
}

// Each member or element on a line of its own, one level deeper than its container.
char* JsonWriter::newLine(char* at, std::size_t depth) {
  *at++ = '\n';
  return std::fill_n(at, 2 * depth, ' ');
}

JsonWriter& JsonWriter::key(std::string_view name) {
  quoted(name, ": ");
  afterKey_ = true;
  return *this;
}

char* JsonWriter::startValue(std::size_t room) {
  if (afterKey_) {
    afterKey_ = false;
    return out_.room(room);
  }
  if (levels_.empty()) return out_.room(room);
  Level& level = levels_.back();
  const std::size_t depth = levels_.size();
  char* at = out_.room(2 + 2 * depth + room);
  if (!level.empty) *at++ = ',';
  level.empty = false;
  return newLine(at, depth);
}

void JsonWriter::text(std::string_view utf8) { quoted(utf8, ""); }

// A text of plain ASCII is narrowed in place; the others are written as their UTF-8.
void JsonWriter::text(std::u16string_view utf16) {
  const auto plain = [](char16_t unit) {
    return unit < 0x80 && vn::isPlainJsonByte(static_cast<char>(unit));
  };
  if (!std::ranges::all_of(utf16, plain)) return text(utf16ToUtf8(utf16));
  char* at = startValue(utf16.size() + 2);
  *at++ = '"';
  at = std::copy(utf16.begin(), utf16.end(), at);
  *at++ = '"';
  out_.advance(at);
}

// A text that needs no escapes goes out as it is; the others as nlohmann escapes them.
void JsonWriter::quoted(std::string_view utf8, std::string_view after) {
  if (!vn::isPlainJsonText(utf8)) {
    out_.advance(startValue(0));
    out_.append(nlohmann::ordered_json(std::string(utf8)).dump());
    out_.append(after);
    return;
  }
  char* at = startValue(utf8.size() + 2 + after.size());
  *at++ = '"';
  at = copied(utf8, at);
  *at++ = '"';
  out_.advance(copied(after, at));
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  char* at = startValue(kLongestNumber);
  if (std::signbit(value)) *at++ = '-';
  if (value == 0) {
    out_.advance(copied("0.0", at));
    return;
  }
  char scientific[32];  // d[.ddd]e±XX, the shortest that reads back
  char* end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                            std::chars_format::scientific)
                  .ptr;
  const char* e = std::find(scientific, end, 'e');
  char digits[24];
  char* last = digits;
  for (const char* c = scientific; c != e; ++c)
    if (*c != '.') *last++ = *c;
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  out_.advance(
      layOut(std::string_view(digits, static_cast<std::size_t>(last - digits)), exponent + 1, at));
}

void JsonWriter::integer(std::int64_t value) {
  constexpr std::size_t kLongestInteger = 20;  // "-9223372036854775808"
  char* at = startValue(kLongestInteger);
  out_.advance(std::to_chars(at, at + kLongestInteger, value).ptr);
}

void JsonWriter::logical(bool value) {
  out_.advance(copied(value ? "true" : "false", startValue(5)));
}

void JsonWriter::null() { out_.advance(copied("null", startValue(4))); }

void JsonWriter::endLine() {
  out_.put('\n');
  flush();
}

void JsonWriter::flush() { out_.flush(); }

}  // namespace vn::detail
