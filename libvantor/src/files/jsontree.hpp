#pragma once

// A JSON reader that remembers where each key and value starts, so that every error in a
// file a user wrote names its line and column.
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "vantor/diagnostic.hpp"

namespace vn::detail {

// Items laid out one after another, owned by the document they were read into.
template <typename T>
class JsonItems {
 public:
  JsonItems() = default;
  JsonItems(const T* first, std::size_t count) : first_(first), count_(count) {}
  const T* begin() const { return first_; }
  const T* end() const { return first_ + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t i) const { return first_[i]; }
  const T& front() const { return *first_; }

 private:
  const T* first_ = nullptr;
  std::size_t count_ = 0;
};

// Where a key or value starts. Lines and columns count from 1; a column counts characters, not
// bytes.
struct TextPosition {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  auto operator<=>(const TextPosition&) const = default;
};

// A value of the tree. Texts, arrays and objects are views of what the document owns: the
// tree needs the source text no more once it is parsed. Every part is trivially destructible,
// so that a tree of any depth goes without recursion.
struct JsonValue {
  struct Member;
  using Array = JsonItems<JsonValue>;
  using Object = JsonItems<Member>;

  TextPosition position;
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string_view, Array, Object> data;
};

struct JsonValue::Member {
  std::string_view key;
  TextPosition keyPosition;
  JsonValue value;
};

using Member = JsonValue::Member;

const char* kindOf(const JsonValue& value);

// The text being read and its name, for messages that say where.
class SourceText {
 public:
  SourceText(std::string_view text, std::string name) : text_(text), name_(std::move(name)) {}
  std::string_view text() const { return text_; }
  const std::string& name() const { return name_; }

  // Raises "vantor:modelfile:<key>" with the file, line and column first.
  [[noreturn]] void fail(TextPosition at, const char* key, std::vector<std::string> args) const {
    args.insert(args.begin(), {name_, std::to_string(at.line), std::to_string(at.column)});
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:modelfile", key, std::move(args)));
  }

  // The position of a byte of the text, while the text is there.
  TextPosition positionAt(std::size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 is 0
    TextPosition at{static_cast<std::uint32_t>(std::ranges::count(before, '\n') + 1), 1};
    for (char c : before.substr(lineStart))
      at.column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return at;
  }

 private:
  std::string_view text_;
  std::string name_;
};

// The storage of a parsed tree: items and texts in chunks, each distinct key once.
class JsonStorage {
 public:
  template <typename T>
  JsonItems<T> keep(std::span<const T> items);
  std::string_view keepText(std::string_view text);
  std::string_view keepKey(std::string_view key);
  // The keys need no index once the tree stands.
  void forgetKeyIndex() { keys_ = {}; }

 private:
  template <typename T>
  struct Chunks {
    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t used = 0, capacity = 0;
  };
  template <typename T>
  Chunks<T>& chunksOf();

  Chunks<JsonValue> values_;
  Chunks<Member> members_;
  Chunks<char> characters_;
  std::unordered_set<std::string_view> keys_;
};

// A parsed text: its root value and the storage the tree lives in.
class JsonDocument {
 public:
  const JsonValue& root() const { return root_; }

 private:
  friend JsonDocument parseJson(const SourceText& source);
  JsonValue root_;
  std::unique_ptr<JsonStorage> storage_ = std::make_unique<JsonStorage>();
};

// Parses the whole text in one pass; a syntax error raises "vantor:modelfile:SyntaxError" with
// its position, a key twice in one object "vantor:modelfile:DuplicateKey", nesting deeper than
// 512 levels "vantor:modelfile:TooDeep".
JsonDocument parseJson(const SourceText& source);

// ---- Typed access to the tree; every mismatch names the key and where it is.

std::string keyText(std::string_view key);
std::string_view textOf(const SourceText& source, const Member& member);
bool logicalOf(const SourceText& source, const Member& member);
int integerOf(const SourceText& source, const Member& member);
double numberOf(const SourceText& source, const JsonValue& value, const std::string& what);

template <typename T>
const T& expect(const SourceText& source, const JsonValue& value, const std::string& what,
                const char* expected) {
  const T* typed = std::get_if<T>(&value.data);
  if (!typed) source.fail(value.position, "WrongType", {what, expected, kindOf(value)});
  return *typed;
}

// A member's value as T; the key is spelt out for the message only when it is not.
template <typename T>
const T& memberAs(const SourceText& source, const Member& member, const char* expected) {
  if (const T* typed = std::get_if<T>(&member.value.data)) return *typed;
  return expect<T>(source, member.value, keyText(member.key), expected);
}

// For each rule of a table of keys, the member it matched or nullptr; kept in place, as every
// object of a file is matched.
class MatchedKeys {
 public:
  static constexpr std::size_t kMostRules = 24;
  explicit MatchedKeys(std::size_t count) : count_(count) {
    if (count > kMostRules) gxlcg_assertion_failed("libvantor/files", __LINE__, "Too many keys");
  }
  const Member*& operator[](std::size_t i) { return members_[i]; }
  const Member* operator[](std::size_t i) const { return members_[i]; }
  std::size_t size() const { return count_; }

 private:
  std::array<const Member*, kMostRules> members_{};
  std::size_t count_;
};

// Matches an object's members to a table of key rules (entries with `name` and `required`).
// Unknown and missing keys are errors.
template <typename Rule>
MatchedKeys matchKeys(const SourceText& source, const JsonValue& value, std::span<const Rule> rules,
                      const std::string& what) {
  const auto& object = expect<JsonValue::Object>(source, value, what, "an object");
  MatchedKeys matched(rules.size());
  for (const Member& member : object) {
    // The first characters compare before the names are measured.
    const auto rule = std::ranges::find_if(rules, [&](const Rule& r) {
      return !member.key.empty() && member.key.front() == r.name[0] && member.key == r.name;
    });
    if (rule == rules.end())
      source.fail(member.keyPosition, "UnknownKey", {std::string(member.key), what});
    matched[static_cast<std::size_t>(rule - rules.begin())] = &member;
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].required && !matched[i]) {
      source.fail(value.position, "MissingKey", {rules[i].name, what});
    }
  }
  return matched;
}

}  // namespace vn::detail
