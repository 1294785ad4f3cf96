#include "files/jsontree.hpp"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace vn::detail {

const char* kindOf(const JsonValue& value) {
  constexpr const char* kKinds[] = {"null",   "a logical value", "an integer", "a number",
                                    "a text", "an array",        "an object"};
  return kKinds[value.data.index()];
}

namespace {

// The first position from `from` on whose character `skipped` does not accept; the end if none.
// A plain loop: a search for any of a set of characters costs a search of the set per character.
template <typename Skipped>
std::size_t skip(std::string_view text, std::size_t from, Skipped skipped) {
  while (from < text.size() && skipped(text[from])) ++from;
  return std::min(from, text.size());
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isBlankOrSeparator(char c) { return isBlank(c) || c == ',' || c == ':'; }
bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}
bool isLowercase(char c) { return c >= 'a' && c <= 'z'; }

// Deeper nesting is refused, so that building, reading and destroying the tree, which recurse
// into it, stay within the stack whatever the file holds.
constexpr std::size_t kMaxNesting = 512;

// Objects with more members than this look their keys up in a hash set; smaller ones compare.
constexpr std::size_t kLinearKeyCheck = 16;

// Builds the tree from the parser's events. Events come in text order for well-formed text, so
// a token starts at the first character after the previous token that is no blank or
// separator, and ends where its own characters do.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  explicit TreeBuilder(const SourceText& source) : source_(source) {}

  JsonValue takeRoot() { return std::move(root_); }

  bool null() { return addScalar(nullptr, Token::Literal); }
  bool boolean(bool value) { return addScalar(value, Token::Literal); }
  bool number_integer(json::number_integer_t value) { return addNumber(std::int64_t{value}); }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value <= static_cast<json::number_unsigned_t>(INT64_MAX)) {
      return addNumber(static_cast<std::int64_t>(value));
    }
    return addNumber(static_cast<double>(value));
  }
  bool number_float(json::number_float_t value, const json::string_t&) { return addNumber(value); }
  bool string(json::string_t& value) { return addScalar(std::move(value), Token::Text); }
  bool binary(json::binary_t&) { return true; }  // JSON text has no binary values

  bool start_object(std::size_t) { return open(JsonValue::Object{}); }
  bool start_array(std::size_t) { return open(JsonValue::Array{}); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    const std::size_t start = beginEvent(Event::Key, Token::Text);
    Open& object = open_.back();
    if (!isNewKey(object, name)) source_.fail(start, "DuplicateKey", {name});
    object.pendingKey = std::move(name);
    object.pendingKeyOffset = start;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const std::string_view what = e.what();
    const auto reason = what.find(": ");
    source_.fail(offendingTokenStart(), "SyntaxError",
                 {std::string(reason == what.npos ? what : what.substr(reason + 2))});
  }

 private:
  enum class Event { Open, Key, Value };
  // How far a token reaches: one bracket, a quoted text, a number or a literal word.
  enum class Token { Bracket, Text, Number, Literal };

  struct Open {
    JsonValue value;
    // The keys met so far, once the object has outgrown comparing them one by one.
    std::unordered_set<std::string> keys;
    std::string pendingKey;
    std::size_t pendingKeyOffset = 0;
  };

  static bool isNewKey(Open& open, const std::string& name) {
    const auto& members = std::get<JsonValue::Object>(open.value.data);
    if (members.size() < kLinearKeyCheck)
      return std::ranges::none_of(members, [&](const Member& m) { return m.key == name; });
    if (open.keys.empty())
      for (const Member& member : members) open.keys.insert(member.key);
    return open.keys.insert(name).second;
  }

  std::size_t skipBlanks(std::size_t from) const { return skip(source_.text(), from, isBlank); }

  // Events come only for well-formed text, so any separators before the token are the right ones.
  std::size_t beginEvent(Event event, Token token) {
    const std::size_t start = skip(source_.text(), mark_, isBlankOrSeparator);
    mark_ = tokenEnd(start, token);
    last_ = event;
    return start;
  }

  std::size_t tokenEnd(std::size_t start, Token token) const {
    const std::string_view text = source_.text();
    switch (token) {
      case Token::Bracket:
        return start + 1;
      case Token::Text:
        return textEnd(start);
      case Token::Number:
        return skip(text, start, isNumberChar);
      case Token::Literal:
        return skip(text, start, isLowercase);
    }
    return start;
  }

  // One past the quote that closes the text opening at `start`; an escaped quote does not close.
  std::size_t textEnd(std::size_t start) const {
    const std::string_view text = source_.text();
    std::size_t at = start + 1;
    while ((at = text.find_first_of("\"\\", at)) != text.npos && text[at] == '\\') at += 2;
    return at == text.npos ? text.size() : at + 1;
  }

  // The token the parser could not read: after the previous token and the one separator that
  // may follow it (':' after a key, ',' after a value inside a container).
  std::size_t offendingTokenStart() const {
    const std::string_view text = source_.text();
    std::size_t at = skipBlanks(mark_);
    const bool separatorDue = last_ == Event::Key || (last_ == Event::Value && !open_.empty());
    const char separator = last_ == Event::Key ? ':' : ',';
    if (separatorDue && at < text.size() && text[at] == separator) at = skipBlanks(at + 1);
    return at;
  }

  template <typename T>
  bool addScalar(T value, Token token) {
    const std::size_t start = beginEvent(Event::Value, token);
    add(JsonValue{start, std::move(value)});
    return true;
  }

  template <typename T>
  bool addNumber(T value) {
    return addScalar(value, Token::Number);
  }

  template <typename Container>
  bool open(Container container) {
    const std::size_t start = beginEvent(Event::Open, Token::Bracket);
    if (open_.size() == kMaxNesting) source_.fail(start, "TooDeep", {std::to_string(kMaxNesting)});
    open_.push_back({JsonValue{start, std::move(container)}, {}, {}, 0});
    return true;
  }

  bool close() {
    beginEvent(Event::Value, Token::Bracket);
    JsonValue done = std::move(open_.back().value);
    open_.pop_back();
    add(std::move(done));
    return true;
  }

  void add(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (auto* array = std::get_if<JsonValue::Array>(&open_.back().value.data)) {
      array->push_back(std::move(value));
    } else {
      Open& object = open_.back();
      std::get<JsonValue::Object>(object.value.data)
          .push_back({std::move(object.pendingKey), object.pendingKeyOffset, std::move(value)});
    }
  }

  const SourceText& source_;
  std::size_t mark_ = 0;  // where the previous token ended
  Event last_ = Event::Open;
  std::vector<Open> open_;
  JsonValue root_;
};

}  // namespace

JsonValue parseJson(const SourceText& source) {
  const std::string_view text = source.text();
  TreeBuilder builder(source);
  nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
  return builder.takeRoot();
}

std::string keyText(std::string_view key) { return "\"" + std::string(key) + "\""; }

const std::string& textOf(const SourceText& source, const Member& member) {
  return expect<std::string>(source, member.value, keyText(member.key), "a text");
}

bool logicalOf(const SourceText& source, const Member& member) {
  return expect<bool>(source, member.value, keyText(member.key), "a logical value");
}

int integerOf(const SourceText& source, const Member& member) {
  const auto value = expect<std::int64_t>(source, member.value, keyText(member.key), "an integer");
  if (value < INT_MIN || value > INT_MAX) {
    source.fail(member.value.offset, "BadValue", {member.key, "the number is out of range"});
  }
  return static_cast<int>(value);
}

double numberOf(const SourceText& source, const JsonValue& value, const std::string& what) {
  if (const auto* integer = std::get_if<std::int64_t>(&value.data)) {
    return static_cast<double>(*integer);
  }
  return expect<double>(source, value, what, "a number");
}

}  // namespace vn::detail
