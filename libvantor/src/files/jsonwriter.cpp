#include "files/jsonwriter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include <nlohmann/json.hpp>

namespace vn::detail {

namespace {

// Numbers with the decimal point this far from the first digit are written without exponent.
constexpr int kWidestFixed = 15;
constexpr int kNarrowestFixed = -4;

// Text is passed on to a stream in pieces of about this size.
constexpr std::size_t kPieceSize = 1 << 16;

bool needsEscapes(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return true;
  }
  return false;
}

void appendExponent(int exponent, std::string& out) {
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  char digits[8];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude).ptr);
}

// `digits` × 10^(point - digits.size()): point is where the decimal point falls after the
// first digit's position.
void layOut(std::string_view digits, int point, std::string& out) {
  const int count = static_cast<int>(digits.size());
  if (count <= point && point <= kWidestFixed) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
    out += ".0";
  } else if (0 < point && point <= kWidestFixed) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (kNarrowestFixed < point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits.front();
    if (count > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    appendExponent(point - 1, out);
  }
}

}  // namespace

void JsonWriter::open(char bracket) {
  startValue();
  out_ += bracket;
  levels_.push_back({bracket == '{' ? '}' : ']', true});
}

void JsonWriter::end() {
  const Level closed = levels_.back();
  levels_.pop_back();
  if (!closed.empty) newLine(levels_.size());
  out_ += closed.close;
  passOnWhenFull();
}

// Each member or element on a line of its own, one level deeper than its container.
void JsonWriter::newLine(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

JsonWriter& JsonWriter::key(std::string_view name) {
  startValue();
  quoted(name);
  out_ += ": ";
  afterKey_ = true;
  return *this;
}

void JsonWriter::startValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  level.empty = false;
  newLine(levels_.size());
}

void JsonWriter::text(std::string_view utf8) {
  startValue();
  quoted(utf8);
}

// A text that needs no escapes goes out as it is; the others as nlohmann escapes them.
void JsonWriter::quoted(std::string_view utf8) {
  if (needsEscapes(utf8)) {
    out_ += nlohmann::ordered_json(std::string(utf8)).dump();
    return;
  }
  out_ += '"';
  out_ += utf8;
  out_ += '"';
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  startValue();
  if (std::signbit(value)) out_ += '-';
  if (value == 0) {
    out_ += "0.0";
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
  layOut(std::string_view(digits, static_cast<std::size_t>(last - digits)), exponent + 1, out_);
}

void JsonWriter::integer(std::int64_t value) {
  startValue();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::logical(bool value) {
  startValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  startValue();
  out_ += "null";
}

void JsonWriter::endLine() {
  out_ += '\n';
  flush();
}

void JsonWriter::passOnWhenFull() {
  if (stream_ && out_.size() >= kPieceSize) flush();
}

void JsonWriter::flush() {
  if (!stream_) return;
  stream_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
  passedOn_ += out_.size();
  out_.clear();
}

}  // namespace vn::detail
