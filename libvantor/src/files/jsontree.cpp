#include "files/jsontree.hpp"

#include <climits>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

namespace vn::detail {

const char* kindOf(const JsonValue& value) {
  constexpr const char* kKinds[] = {"null",   "a logical value", "an integer", "a number",
                                    "a text", "an array",        "an object"};
  return kKinds[value.data.index()];
}

namespace {

// Hands the text to the JSON parser one character at a time and counts how far it has read.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* at, std::size_t* consumed) : at_(at), consumed_(consumed) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    ++*consumed_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  std::size_t* consumed_ = nullptr;
};

// Builds the tree from the parser's events. When an event arrives the parser has read up to
// the end of its token (one character further after a number, which it puts back), so a token
// starts at the first character after the previous token that is no blank or separator.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  TreeBuilder(const SourceText& source, const std::size_t& consumed)
      : source_(source), consumed_(consumed) {}

  JsonValue takeRoot() { return std::move(root_); }

  bool null() { return addScalar(nullptr); }
  bool boolean(bool value) { return addScalar(value); }
  bool number_integer(json::number_integer_t value) { return addNumber(std::int64_t{value}); }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value <= static_cast<json::number_unsigned_t>(INT64_MAX)) {
      return addNumber(static_cast<std::int64_t>(value));
    }
    return addNumber(static_cast<double>(value));
  }
  bool number_float(json::number_float_t value, const json::string_t&) { return addNumber(value); }
  bool string(json::string_t& value) { return addScalar(std::move(value)); }
  bool binary(json::binary_t&) { return true; }  // JSON text has no binary values

  bool start_object(std::size_t) { return open(JsonValue::Object{}); }
  bool start_array(std::size_t) { return open(JsonValue::Array{}); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    const std::size_t start = beginEvent(Event::Key);
    Open& object = open_.back();
    if (!object.keys.insert(name).second) source_.fail(start, "DuplicateKey", {name});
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

  struct Open {
    JsonValue value;
    std::set<std::string, std::less<>> keys;
    std::string pendingKey;
    std::size_t pendingKeyOffset = 0;
  };

  std::size_t skipBlanks(std::size_t from) const {
    return std::min(source_.text().find_first_not_of(" \t\r\n", from), source_.text().size());
  }

  // Events come only for well-formed text, so any separators before the token are the right ones.
  std::size_t beginEvent(Event event) {
    const std::size_t start =
        std::min(source_.text().find_first_not_of(" \t\r\n,:", mark_), source_.text().size());
    mark_ = consumed_;
    last_ = event;
    return start;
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
  bool addScalar(T value) {
    const std::size_t start = beginEvent(Event::Value);
    add(JsonValue{start, std::move(value)});
    return true;
  }

  // The parser reads one character past a number; the number ends where its characters do.
  template <typename T>
  bool addNumber(T value) {
    addScalar(value);
    const std::size_t start = open_.empty() ? root_.offset : lastAdded().offset;
    mark_ =
        std::min(source_.text().find_first_not_of("0123456789+-.eE", start), source_.text().size());
    return true;
  }

  template <typename Container>
  bool open(Container container) {
    const std::size_t start = beginEvent(Event::Open);
    open_.push_back({JsonValue{start, std::move(container)}, {}, {}, 0});
    return true;
  }

  bool close() {
    beginEvent(Event::Value);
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

  const JsonValue& lastAdded() const {
    const auto& data = open_.back().value.data;
    if (const auto* array = std::get_if<JsonValue::Array>(&data)) return array->back();
    return std::get<JsonValue::Object>(data).back().value;
  }

  const SourceText& source_;
  const std::size_t& consumed_;
  std::size_t mark_ = 0;  // where the previous token ended
  Event last_ = Event::Open;
  std::vector<Open> open_;
  JsonValue root_;
};

}  // namespace

JsonValue parseJson(const SourceText& source) {
  std::size_t consumed = 0;
  const std::string_view text = source.text();
  TreeBuilder builder(source, consumed);
  nlohmann::json::sax_parse(CountingIterator(text.data(), &consumed),
                            CountingIterator(text.data() + text.size(), &consumed), &builder);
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
