#pragma once

// A JSON reader that remembers where each key and value starts, so that every error in a
// file a user wrote names its line and column.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

// A value of the tree. Texts are views into the source text, or into the document where the
// text had escapes; arrays and objects are views of items the document owns. Every part is
// trivially destructible, so that a tree of any depth goes without recursion.
struct JsonValue {
  struct Member;
  using Array = JsonItems<JsonValue>;
  using Object = JsonItems<Member>;

  std::size_t offset = 0;
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string_view, Array, Object> data;
};

struct JsonValue::Member {
  std::string_view key;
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
  const std::string& name() const { return name_; }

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

// The storage of a parsed tree: items in chunks, and the texts that had escapes.
class JsonStorage {
 public:
  template <typename T>
  JsonItems<T> keep(std::span<const T> items);
  std::string_view keepText(std::string_view text);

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
  Chunks<char> texts_;
};

// A parsed text: its root value and the storage the tree lives in. It views the source text,
// which must outlive it.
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
  if (!typed) source.fail(value.offset, "WrongType", {what, expected, kindOf(value)});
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
    const auto rule = std::ranges::find(rules, member.key,
                                        [](const Rule& r) { return std::string_view(r.name); });
    if (rule == rules.end())
      source.fail(member.keyOffset, "UnknownKey", {std::string(member.key), what});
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
