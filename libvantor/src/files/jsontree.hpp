#pragma once

// A JSON reader that remembers where each key and value starts, so that every error in a
// file a user wrote names its line and column.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vantor/diagnostic.hpp"

namespace vn::detail {

struct JsonValue {
  struct Member;
  using Array = std::vector<JsonValue>;
  using Object = std::vector<Member>;

  std::size_t offset = 0;
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data;
};

struct JsonValue::Member {
  std::string key;
  std::size_t keyOffset = 0;
  JsonValue value;
};

using Member = JsonValue::Member;

const char* kindOf(const JsonValue& value);

// The text being read and its name, for messages that say where.
class SourceText {
 public:
  SourceText(std::string_view text, std::string name) : text_(text), name_(std::move(name)) {}
  std::string_view text() const { return text_; }

  // Raises "vantor:modelfile:<key>" with the file, line and column of `offset` first.
  [[noreturn]] void fail(std::size_t offset, const char* key, std::vector<std::string> args) const {
    const auto [line, column] = lineAndColumn(offset);
    args.insert(args.begin(), {name_, std::to_string(line), std::to_string(column)});
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:modelfile", key, std::move(args)));
  }

 private:
  // Lines and columns count from 1; a column counts characters, not bytes.
  std::pair<std::size_t, std::size_t> lineAndColumn(std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 is 0
    std::size_t column = 1;
    for (char c : before.substr(lineStart))
      column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1, column};
  }

  std::string_view text_;
  std::string name_;
};

// Parses the whole text; a syntax error raises "vantor:modelfile:SyntaxError" with its position.
JsonValue parseJson(const SourceText& source);

// ---- Typed access to the tree; every mismatch names the key and where it is.

std::string keyText(std::string_view key);
const std::string& textOf(const SourceText& source, const Member& member);
bool logicalOf(const SourceText& source, const Member& member);
int integerOf(const SourceText& source, const Member& member);
double numberOf(const SourceText& source, const JsonValue& value, const std::string& what);

template <typename T>
const T& expect(const SourceText& source, const JsonValue& value, const std::string& what,
                const char* expected) {
  const T* typed = std::get_if<T>(&value.data);
  if (!typed) source.fail(value.offset, "WrongType", {what, expected, kindOf(value)});
  return *typed;
}

// Matches an object's members to a table of key rules (entries with `name` and `required`):
// the result holds, for each rule, its member or nullptr. Unknown and missing keys are errors.
template <typename Rule>
std::vector<const Member*> matchKeys(const SourceText& source, const JsonValue& value,
                                     std::span<const Rule> rules, const std::string& what) {
  const auto& object = expect<JsonValue::Object>(source, value, what, "an object");
  std::vector<const Member*> matched(rules.size(), nullptr);
  for (const Member& member : object) {
    const auto rule = std::ranges::find(rules, std::string_view(member.key),
                                        [](const Rule& r) { return std::string_view(r.name); });
    if (rule == rules.end()) source.fail(member.keyOffset, "UnknownKey", {member.key, what});
    matched[static_cast<std::size_t>(rule - rules.begin())] = &member;
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].required && !matched[i]) {
      source.fail(value.offset, "MissingKey", {rules[i].name, what});
    }
  }
  return matched;
}

}  // namespace vn::detail
