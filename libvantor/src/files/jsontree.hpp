#pragma once

// A JSON reader that remembers where each key and value starts, so that every error in a
// file a user wrote names its line and column.
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/nearestname.hpp"
#include "vantorsupport/addresstable.hpp"
#include "vantorsupport/hashindex.hpp"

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

// A key of an object: every distinct key of a document is kept once, so a member holds only
// where its key is kept.
class JsonKey {
 public:
  JsonKey() = default;
  explicit JsonKey(const std::string* kept) : kept_(kept) {}
  std::string_view text() const { return kept_ ? std::string_view(*kept_) : std::string_view(); }
  // What names the key within its document, which keeps each distinct key once; null for none.
  const void* identity() const { return kept_; }
  operator std::string_view() const { return text(); }  // NOLINT: a key reads as its text
  friend bool operator==(JsonKey key, std::string_view text) { return key.text() == text; }
  friend bool operator==(JsonKey a, JsonKey b) { return a.text() == b.text(); }

 private:
  const std::string* kept_ = nullptr;
};

// A value of the tree. Texts, arrays and objects are views of what the document owns: the
// tree needs the source text no more once it is parsed. Every part is trivially destructible,
// so that a tree of any depth goes without recursion; a value takes 24 bytes, as a tree holds
// several for each byte of a large file.
class JsonValue {
 public:
  struct Member;
  using Array = JsonItems<JsonValue>;
  using Object = JsonItems<Member>;

  JsonValue() = default;
  JsonValue(TextPosition at, std::nullptr_t) : position(at) {}
  JsonValue(TextPosition at, bool logical) : position(at), kind_(kindIndex<bool>()) {
    payload_.logical = logical;
  }
  JsonValue(TextPosition at, std::int64_t integer)
      : position(at), kind_(kindIndex<std::int64_t>()) {
    payload_.integer = integer;
  }
  JsonValue(TextPosition at, double number) : position(at), kind_(kindIndex<double>()) {
    payload_.number = number;
  }
  JsonValue(TextPosition at, std::string_view text)
      : position(at), size_(sizeOf(text.size())), kind_(kindIndex<std::string_view>()) {
    payload_.text = text.data();
  }
  JsonValue(TextPosition at, Array items)
      : position(at), size_(sizeOf(items.size())), kind_(kindIndex<Array>()) {
    payload_.items = items.begin();
  }
  JsonValue(TextPosition at, Object members)
      : position(at), size_(sizeOf(members.size())), kind_(kindIndex<Object>()) {
    payload_.members = members.begin();
  }

  // The value's kind: 0 null, 1 logical, 2 integer, 3 number, 4 text, 5 array, 6 object.
  std::size_t kind() const { return kind_; }
  template <typename T>
  bool is() const {
    return kind_ == kindIndex<T>();
  }
  // The value as T, which it must be.
  template <typename T>
  T get() const {
    if constexpr (std::is_same_v<T, std::nullptr_t>) return nullptr;
    if constexpr (std::is_same_v<T, bool>) return payload_.logical;
    if constexpr (std::is_same_v<T, std::int64_t>) return payload_.integer;
    if constexpr (std::is_same_v<T, double>) return payload_.number;
    if constexpr (std::is_same_v<T, std::string_view>) return {payload_.text, size_};
    if constexpr (std::is_same_v<T, Array>) return {payload_.items, size_};
    if constexpr (std::is_same_v<T, Object>) return {payload_.members, size_};
  }

  TextPosition position;

 private:
  template <typename T>
  static constexpr std::uint8_t kindIndex() {
    using Kinds =
        std::tuple<std::nullptr_t, bool, std::int64_t, double, std::string_view, Array, Object>;
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return static_cast<std::uint8_t>(
          ((std::is_same_v<T, std::tuple_element_t<I, Kinds>> ? I : 0) + ...));
    }
    (std::make_index_sequence<std::tuple_size_v<Kinds>>());
  }
  // The parser refuses texts whose sizes would not fit.
  static std::uint32_t sizeOf(std::size_t size) { return static_cast<std::uint32_t>(size); }

  union {
    bool logical;
    std::int64_t integer;
    double number;
    const char* text;
    const JsonValue* items;
    const Member* members;
  } payload_{};
  std::uint32_t size_ = 0;
  std::uint8_t kind_ = 0;
};

struct JsonValue::Member {
  JsonKey key;
  TextPosition keyPosition;
  JsonValue value;
};

using Member = JsonValue::Member;

const char* kindOf(const JsonValue& value);

// The text being read and its name, for messages that say where.
class SourceText {
 public:
  // A byte order mark at the start is no part of the text: some editors write one.
  SourceText(std::string_view text, std::string name)
      : text_(withoutByteOrderMark(text)), name_(std::move(name)) {}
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
  static std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
  }

  std::string_view text_;
  std::string name_;
};

// The texts in double quotes, separated by ", ", as a message lists the values allowed;
// `textOf` gives an entry's text.
template <typename Entries, typename TextOf = std::identity>
std::string quotedList(const Entries& entries, TextOf textOf = {}) {
  std::string list;
  for (const auto& entry : entries)
    list.append(list.empty() ? "\"" : ", \"")
        .append(std::string_view(std::invoke(textOf, entry)))
        .push_back('"');
  return list;
}

// The storage of a parsed tree: items and texts in chunks, each distinct key once.
class JsonStorage {
 public:
  // How many chunks of each kind have been begun.
  struct Marks {
    std::size_t values = 0, members = 0, characters = 0;
  };

  template <typename T>
  JsonItems<T> keep(std::span<const T> items);
  std::string_view keepText(std::string_view text);
  JsonKey keepKey(std::string_view key);
  Marks marks() const {
    return {values_.chunks.size(), members_.chunks.size(), characters_.chunks.size()};
  }
  // Frees the chunks begun after `from` and left behind by `to`: the items kept in between
  // filled them alone.
  void release(Marks from, Marks to);

 private:
  template <typename T>
  struct Chunks {
    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t used = 0, capacity = 0;
  };
  template <typename T>
  Chunks<T>& chunksOf();
  template <typename T>
  static void release(Chunks<T>& chunks, std::size_t from, std::size_t to);

  Chunks<JsonValue> values_;
  Chunks<Member> members_;
  Chunks<char> characters_;
  // Apart from the chunks, which may go before the tree; a key kept stays where it is.
  std::deque<std::string> keys_;
  HashIndex<const std::string> keyIndex_;
};

// The chunks that the value of the root object's member at `member` began.
struct JsonMemberTree {
  std::size_t member;
  JsonStorage::Marks from, to;
};

// A parsed text: its root value and the storage the tree lives in.
class JsonDocument {
 public:
  const JsonValue& root() const { return root_; }
  // Frees most of the tree under a member of the root object, once it has been read, so that a
  // large file's tree shrinks while what it describes grows; the member's value is not read
  // again.
  void releaseTreeOf(const Member& rootMember);

 private:
  friend JsonDocument parseJson(const SourceText& source);
  JsonValue root_;
  std::unique_ptr<JsonStorage> storage_ = std::make_unique<JsonStorage>();
  std::vector<JsonMemberTree> memberTrees_;
};

// Deeper nesting of objects and arrays is refused: a file that deep is no model a person wrote.
inline constexpr std::size_t kMaxNesting = 512;

// Parses the whole text in one pass; a text over 4 GiB raises "vantor:modelfile:TooLarge", a
// syntax error "vantor:modelfile:SyntaxError" with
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
T expect(const SourceText& source, const JsonValue& value, const std::string& what,
         const char* expected) {
  if (!value.is<T>()) source.fail(value.position, "WrongType", {what, expected, kindOf(value)});
  return value.get<T>();
}

// A member's value as T; the key is spelt out for the message only when it is not.
template <typename T>
T memberAs(const SourceText& source, const Member& member, const char* expected) {
  if (member.value.is<T>()) return member.value.get<T>();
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

// ' (did you mean "blocks"?)' for a key near one of the rules' names, else "".
template <typename Rule>
std::string nearestKeyText(std::string_view key, std::span<const Rule> rules) {
  std::vector<std::string> names;
  for (const Rule& rule : rules) names.emplace_back(rule.name);
  const std::string nearest = nearestName(key, names);
  return nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)";
}

// The index of the rule of a table of key rules that a key names, or the table's size for none.
template <typename Rule>
std::size_t ruleNamed(std::string_view key, std::span<const Rule> rules) {
  // The first characters compare before the names are measured.
  const auto rule = std::ranges::find_if(rules, [&](const Rule& r) {
    return !key.empty() && key.front() == r.name[0] && key == r.name;
  });
  return static_cast<std::size_t>(rule - rules.begin());
}

// The rule of a table that each distinct key of one document names, looked for once per key:
// the objects of a file repeat a few keys throughout.
template <typename Rule>
class KeyRules {
 public:
  explicit KeyRules(std::span<const Rule> rules) : rules_(rules) {}
  std::span<const Rule> rules() const { return rules_; }
  std::size_t operator()(JsonKey key) {
    if (const std::size_t* known = found_.find(key.identity())) return *known;
    const std::size_t rule = ruleNamed(key.text(), rules_);
    if (key.identity()) found_.tryEmplace(key.identity(), rule);
    return rule;
  }

 private:
  std::span<const Rule> rules_;
  AddressTable<std::size_t> found_;  // by the key's identity
};

// Matches an object's members to a table of key rules (entries with `name` and `required`),
// each member's rule given by `ruleOf`. Unknown and missing keys are errors.
template <typename Rule, typename RuleOf>
MatchedKeys matchKeys(const SourceText& source, const JsonValue& value, std::span<const Rule> rules,
                      const std::string& what, RuleOf&& ruleOf) {
  const JsonValue::Object object = expect<JsonValue::Object>(source, value, what, "an object");
  MatchedKeys matched(rules.size());
  for (const Member& member : object) {
    const std::size_t rule = ruleOf(member.key);
    if (rule == rules.size())
      source.fail(member.keyPosition, "UnknownKey",
                  {std::string(member.key), what, nearestKeyText(member.key, rules)});
    matched[rule] = &member;
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].required && !matched[i]) {
      source.fail(value.position, "MissingKey", {std::string(rules[i].name), what});
    }
  }
  return matched;
}

template <typename Rule>
MatchedKeys matchKeys(const SourceText& source, const JsonValue& value, std::span<const Rule> rules,
                      const std::string& what) {
  return matchKeys(source, value, rules, what,
                   [rules](JsonKey key) { return ruleNamed(key.text(), rules); });
}

// The same, with the rules that a document's keys name remembered.
template <typename Rule>
MatchedKeys matchKeys(const SourceText& source, const JsonValue& value, KeyRules<Rule>& rules,
                      const std::string& what) {
  return matchKeys(source, value, rules.rules(), what, rules);
}

}  // namespace vn::detail
