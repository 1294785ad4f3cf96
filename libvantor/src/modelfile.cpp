/*
 * Turns JSON text into a VNRootBD model and reports content errors with source name, line and
 * column. TreeBuilder receives the parser's events and builds a JsonValue tree whose nodes keep
 * their text offsets; SourceText converts such an offset into a position when something is wrong.
 * ModelReader then matches the tree's members to tables of known keys and runs the reader of each
 * key found, in table order, adding a block before its children. The text, the SourceText and the
 * tree must outlive the reading, because views, references and Member pointers into them are
 * passed along.
 */
#include "vantor/modelfile.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/text.hpp"

namespace vn {
namespace {

constexpr const char* kFormatName = "vantor-model";
constexpr const char* kFormatVersion = "1.0";

// ---- A JSON tree that remembers where each key and value starts in the text.

struct JsonValue {
  // Member holds a JsonValue and JsonValue holds a vector of Members, so one must be declared
  // before it is complete; std::vector allows that for its element type.
  struct Member;
  using Array = std::vector<JsonValue>;
  using Object = std::vector<Member>;

  // Byte offset of the value's first character; for an array or object that is its opening
  // bracket.
  std::size_t offset = 0;
  // The order of the alternatives is tied to kKinds in kindOf, which is indexed by it. An Object
  // is a vector, so members stay in file order.
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data;
};

struct JsonValue::Member {
  std::string key;
  std::size_t keyOffset = 0;
  JsonValue value;
};

using Member = JsonValue::Member;

const char* kindOf(const JsonValue& value) {
  constexpr const char* kKinds[] = {"null",   "a logical value", "an integer", "a number",
                                    "a text", "an array",        "an object"};
  return kKinds[value.data.index()];
}

// The text being read and its name, for messages that say where.
class SourceText {
 public:
  // Keeps only a view of the text, so the caller's buffer must live as long as this object; the
  // name is owned.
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
    // UTF-8 continuation bytes have the top bits 10 and add nothing, so a two-byte character moves
    // the column by one.
    for (char c : before.substr(lineStart))
      column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1, column};
  }

  std::string_view text_;
  std::string name_;
};

// Hands the text to the JSON parser one character at a time and counts how far it has read.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  // `consumed` is owned by the caller and shared by copies of the iterator, so the count survives
  // the parser copying or moving them.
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
  // Only positions are compared; the counter plays no part in finding the end.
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

  // Both references are kept: `consumed` must be the counter that the iterators given to the
  // parser advance, or the offsets come out wrong.
  TreeBuilder(const SourceText& source, const std::size_t& consumed)
      : source_(source), consumed_(consumed) {}

  JsonValue takeRoot() { return std::move(root_); }

  // The event handlers return true so that the parser goes on; errors leave through
  // SourceText::fail, which does not return.
  bool null() { return addScalar(nullptr); }
  bool boolean(bool value) { return addScalar(value); }
  bool number_integer(json::number_integer_t value) { return addNumber(std::int64_t{value}); }
  bool number_unsigned(json::number_unsigned_t value) {
    // The parser reports non-negative integers as unsigned. Those up to INT64_MAX are stored as
    // signed, so readers meet one integer type; 9223372036854775808 is one too large and becomes a
    // double, which integerOf then refuses as a wrong type.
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
    // The set takes a copy of the name, which must happen before the name is moved into pendingKey
    // below. Refusing duplicates here lets matchKeys store one member per rule without a check.
    if (!object.keys.insert(name).second) source_.fail(start, "DuplicateKey", {name});
    object.pendingKey = std::move(name);
    object.pendingKeyOffset = start;
    return true;
  }

  // Called by the parser in place of throwing. The library's message carries its own position
  // before the first ": ", so that part is cut off and the position from offendingTokenStart is
  // used; a message without ": " is kept whole.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const std::string_view what = e.what();
    const auto reason = what.find(": ");
    source_.fail(offendingTokenStart(), "SyntaxError",
                 {std::string(reason == what.npos ? what : what.substr(reason + 2))});
  }

 private:
  enum class Event { Open, Key, Value };

  // An array or object whose closing bracket has not been read yet. `keys` and the pending key
  // serve objects only: key() fills the pending key and add() joins it to the value that follows.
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
    // In {"a": 7} the key ends at offset 4, so the search from there skips the colon and the blank
    // and finds the 7 at offset 6. The start must be taken before mark_ moves on to the end of
    // this token.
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
    // At most one separator is skipped, so in [1,,2] the error points at the second comma. After
    // an opening bracket none is due, so in [,1] it points at the comma itself.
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
    // addScalar sets mark_ to consumed_, which can be one too far here. In [1x the parser has read
    // three characters when the 1 arrives; mark_ is put back to 2, so the error that follows
    // points at the x.
    addScalar(value);
    // The number is already stored by now, so its start is read back from the root or from the
    // last element of the innermost open container.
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
    // The start of the closing bracket is not needed, but the call moves mark_ past it and records
    // a finished value, after which a comma may follow if a container is still open.
    beginEvent(Event::Value);
    JsonValue done = std::move(open_.back().value);
    // The container must leave the stack before add() runs, or it would be added to itself instead
    // of to its parent. It keeps the offset of its opening bracket.
    open_.pop_back();
    add(std::move(done));
    return true;
  }

  void add(JsonValue value) {
    // With no container open the value is the whole document.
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

  // Needs an open container that has just received a value; back() on an empty one is undefined.
  const JsonValue& lastAdded() const {
    const auto& data = open_.back().value.data;
    if (const auto* array = std::get_if<JsonValue::Array>(&data)) return array->back();
    return std::get<JsonValue::Object>(data).back().value;
  }

  const SourceText& source_;
  const std::size_t& consumed_;
  std::size_t mark_ = 0;  // where the previous token ended
  Event last_ = Event::Open;
  // Innermost container last; empty before the root opens and after it closes.
  std::vector<Open> open_;
  JsonValue root_;
};

JsonValue parseJson(const SourceText& source) {
  std::size_t consumed = 0;
  const std::string_view text = source.text();
  TreeBuilder builder(source, consumed);
  nlohmann::json::sax_parse(CountingIterator(text.data(), &consumed),
                            CountingIterator(text.data() + text.size(), &consumed), &builder);
  return builder.takeRoot();
}

// ---- Typed access to the tree; every mismatch names the key and where it is.

std::string keyText(std::string_view key) { return "\"" + std::string(key) + "\""; }

// T must be one of the alternatives of JsonValue::data. The reference returned points into the
// tree and is valid as long as the tree is.
template <typename T>
const T& expect(const SourceText& source, const JsonValue& value, const std::string& what,
                const char* expected) {
  const T* typed = std::get_if<T>(&value.data);
  if (!typed) source.fail(value.offset, "WrongType", {what, expected, kindOf(value)});
  return *typed;
}

const std::string& textOf(const SourceText& source, const Member& member) {
  return expect<std::string>(source, member.value, keyText(member.key), "a text");
}

bool logicalOf(const SourceText& source, const Member& member) {
  return expect<bool>(source, member.value, keyText(member.key), "a logical value");
}

int integerOf(const SourceText& source, const Member& member) {
  // A number written with a fraction or exponent, such as 1.0, is stored as a double and is a
  // wrong type here; 3000000000 is an integer and fails the range check below instead.
  const auto value = expect<std::int64_t>(source, member.value, keyText(member.key), "an integer");
  if (value < INT_MIN || value > INT_MAX) {
    source.fail(member.value.offset, "BadValue", {member.key, "the number is out of range"});
  }
  return static_cast<int>(value);
}

double numberOf(const SourceText& source, const JsonValue& value, const std::string& what) {
  // Accepts 5 as well as 5.0, since the tree keeps integers apart from other numbers.
  if (const auto* integer = std::get_if<std::int64_t>(&value.data)) {
    return static_cast<double>(*integer);
  }
  return expect<double>(source, value, what, "a number");
}

// Matches an object's members to a table of key rules (entries with `name` and `required`):
// the result holds, for each rule, its member or nullptr. Unknown and missing keys are errors.
template <typename Rule>
std::vector<const Member*> matchKeys(const SourceText& source, const JsonValue& value,
                                     std::span<const Rule> rules, const std::string& what) {
  // The pointers in the result lead into this object, so the tree must stay alive and unchanged
  // while they are used.
  const auto& object = expect<JsonValue::Object>(source, value, what, "an object");
  std::vector<const Member*> matched(rules.size(), nullptr);
  for (const Member& member : object) {
    const auto rule = std::ranges::find(rules, std::string_view(member.key),
                                        [](const Rule& r) { return std::string_view(r.name); });
    // Unknown keys are reported at the key, in file order, and before missing ones. A missing key
    // has no place of its own, so it is reported at the object's opening brace.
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

// ---- Blocks

std::int32_t blockTypeOf(const SourceText& source, const Member& member) {
  const std::string& name = textOf(source, member);
  const auto type = blockTypeFromName(name);
  if (!type) {
    source.fail(member.value.offset, "UnknownBlockType", {name, blockTypeNames()});
  }
  return *type;
}

VNSampleTime sampleTimeOf(const SourceText& source, const Member& member) {
  const std::string what = keyText(member.key);
  const auto* pair = std::get_if<JsonValue::Array>(&member.value.data);
  // A single number is the period with offset 0: 0.1 gives {0.1, 0.0}, while [0.1, 0.05] gives
  // {0.1, 0.05}. Anything that is neither an array nor a number fails in numberOf.
  if (!pair) return {numberOf(source, member.value, what), 0.0};
  if (pair->size() != 2) {
    source.fail(member.value.offset, "BadValue", {member.key, "expected [period, offset]"});
  }
  return {numberOf(source, (*pair)[0], what), numberOf(source, (*pair)[1], what)};
}

using BlockKeyReader = void (*)(const SourceText&, const Member&, VNBlockSpec&);

// One rule for a key of a block. `name` and `required` are what matchKeys looks at; `read` copies
// the member's value into the spec and does not touch the model.
struct BlockKey {
  const char* name;
  bool required;
  BlockKeyReader read;  // nullptr: read once the block exists
};

// Readers run in this order, not in file order, so when several values are wrong the first in the
// table is reported. A new key needs an entry here, or matchKeys refuses it as unknown.
constexpr BlockKey kBlockKeys[] = {
    {"type", true,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.type = blockTypeOf(s, m);
     }},
    {"name", true,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.name = utf8ToUtf16(textOf(s, m));
     }},
    {"port", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.portNumber = integerOf(s, m);
     }},
    {"sampleTime", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.sampleTime = sampleTimeOf(s, m);
     }},
    {"outputFunctionCall", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.outputFunctionCall = logicalOf(s, m);
     }},
    {"functionName", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.functionName = utf8ToUtf16(textOf(s, m));
     }},
    {"isVantorFunction", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.isVantorFunction = logicalOf(s, m);
     }},
    {"sid", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) { spec.sid = textOf(s, m); }},
    {"compositePort", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.compositePort = utf8ToUtf16(textOf(s, m));
     }},
    {"element", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.element = utf8ToUtf16(textOf(s, m));
     }},
    {"blocks", false, nullptr},
};

// `matched` must come from matchKeys with the same rules, because a rule's index is used to look
// up its member. The result is nullptr both for a name outside the table and for a key the block
// does not have.
const Member* memberNamed(std::span<const BlockKey> rules,
                          const std::vector<const Member*>& matched, std::string_view name) {
  const auto rule =
      std::ranges::find(rules, name, [](const BlockKey& r) { return std::string_view(r.name); });
  return rule == rules.end() ? nullptr : matched[static_cast<std::size_t>(rule - rules.begin())];
}

// The key whose value a refusal of the model is about; the block itself when none.
std::string_view keyOfRefusal(const DiagnosticItem& item) {
  struct Refusal {
    const char* key;
    const char* blockKey;
  };
  constexpr Refusal kRefusals[] = {
      {"BadPortNumber", "port"},  {"BadSampleTime", "sampleTime"},
      {"EmptyBlockName", "name"}, {"DuplicateBlockName", "name"},
      {"BadSID", "sid"},          {"DuplicateSID", "sid"},
      {"ElementWithoutCompositePort", "element"},
  };
  // The attribute a type cannot carry is named by its model-file key.
  if (item.key == "AttributeNotForType") return item.args.at(1);
  const auto found = std::ranges::find(kRefusals, item.key, &Refusal::key);
  return found == std::end(kRefusals) ? std::string_view{} : found->blockKey;
}

// Turns a refusal by the model into a file error: the original message and the id of its first
// item become arguments of "InvalidContent", placed at `offset`.
[[noreturn]] void failRefused(const SourceText& source, std::size_t offset, const IException& e) {
  const DiagnosticItem& item = e.diagnostic().front();
  source.fail(offset, "InvalidContent", {e.diagnostic().message(), item.id()});
}

// ---- The model file

class ModelReader {
 public:
  explicit ModelReader(const SourceText& source) : source_(source) {}

  std::unique_ptr<VNRootBD> read(const JsonValue& root);

 private:
  // Like BlockKey, but its reader is a member function, since top-level keys act on the model and
  // the pending feature levels.
  struct TopLevelKey {
    const char* name;
    bool required;
    void (ModelReader::*read)(const Member&);
  };
  static std::span<const TopLevelKey> topLevelKeys();

  void readFormat(const Member& member);
  void readVersion(const Member& member);
  void readName(const Member& member);
  void readHostVersion(const Member& member);
  void readSettings(const Member& member);
  void readFeatures(const Member& member);
  void readBlocks(const Member& member);
  void readBlockList(const JsonValue& list, VNBlock* parent);
  void readBlock(const JsonValue& value, VNBlock* parent);
  VNBlock& addBlock(const JsonValue& value, const std::vector<const Member*>& matched,
                    VNBlock* parent, VNBlockSpec spec);

  const SourceText& source_;
  // Null until readName has run. If reading fails, the half-filled model is destroyed with the
  // reader.
  std::unique_ptr<VNRootBD> model_;
  // Feature levels are process-wide: set only once the whole file has been read.
  std::vector<std::pair<VnFeature*, int>> featureLevels_;
};

// Read in this order, whatever the order in the file: "name" makes the model the others fill.
std::span<const ModelReader::TopLevelKey> ModelReader::topLevelKeys() {
  // Static, because the span returned refers to this array after the function has ended. "format"
  // and "version" come first, so a file of another kind or version is refused before a model is
  // made.
  static constexpr TopLevelKey kKeys[] = {
      {"format", true, &ModelReader::readFormat},
      {"version", true, &ModelReader::readVersion},
      {"name", true, &ModelReader::readName},
      {"hostVersion", false, &ModelReader::readHostVersion},
      {"settings", false, &ModelReader::readSettings},
      {"features", false, &ModelReader::readFeatures},
      {"blocks", false, &ModelReader::readBlocks},
  };
  return kKeys;
}

std::unique_ptr<VNRootBD> ModelReader::read(const JsonValue& root) {
  const auto keys = topLevelKeys();
  // "name" is a required key, so once this call returns, the loop is certain to create model_
  // before the lines after it use it. The call also means that unknown and missing keys are
  // reported before any value is looked at.
  const auto matched = matchKeys(source_, root, keys, "the model file");
  for (std::size_t i = 0; i < matched.size(); ++i) {
    if (matched[i]) (this->*keys[i].read)(*matched[i]);
  }
  model_->setLoading(false);
  model_->setDirty(false);
  for (const auto& [feature, level] : featureLevels_) feature->setLevel(level);
  // The move is needed because model_ is a member, which a return statement would not move by
  // itself. It leaves the reader without a model.
  return std::move(model_);
}

void ModelReader::readFormat(const Member& member) {
  const std::string& format = textOf(source_, member);
  if (format != kFormatName) source_.fail(member.value.offset, "NotAModelFile", {format});
}

void ModelReader::readVersion(const Member& member) {
  const std::string& version = textOf(source_, member);
  if (version != kFormatVersion) {
    source_.fail(member.value.offset, "UnsupportedVersion", {version, kFormatVersion});
  }
}

// Accepts ASCII letters only, whatever the locale: "a_1" passes, while "_a", "1a" and the empty
// string do not. The empty check must stay ahead of name[0].
bool isIdentifier(std::string_view name) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isWordChar = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; };
  return !name.empty() && isLetter(name[0]) && std::ranges::all_of(name, isWordChar);
}

void ModelReader::readName(const Member& member) {
  const std::string& name = textOf(source_, member);
  if (!isIdentifier(name)) {
    source_.fail(member.value.offset, "BadValue",
                 {member.key, "a model name is a letter followed by letters, digits and '_'"});
  }
  model_ = std::make_unique<VNRootBD>(utf8ToUtf16(name));
  // Set before settings and blocks are filled in; read() clears it once all keys are done.
  model_->setLoading(true);
}

void ModelReader::readHostVersion(const Member& member) {
  const std::string& version = textOf(source_, member);
  std::istringstream parts(version);
  std::string part;
  // A final dot is tested here because getline yields no empty part after it: "7." would give just
  // "7" and pass. The loop catches the other empty parts, as in ".5" and "7..1".
  bool wellFormed = !version.empty() && version.back() != '.';
  while (wellFormed && std::getline(parts, part, '.')) {
    wellFormed = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
  }
  if (!wellFormed) {
    source_.fail(member.value.offset, "BadValue",
                 {member.key, "a version is numbers joined by dots, such as \"7.1\""});
  }
  model_->setFileVersion(version);
}

VNSettingValue settingValueOf(const SourceText& source, const Member& member) {
  const JsonValue& value = member.value;
  if (const auto* logical = std::get_if<bool>(&value.data)) return *logical;
  if (const auto* text = std::get_if<std::string>(&value.data)) return *text;
  if (std::holds_alternative<std::int64_t>(value.data) ||
      std::holds_alternative<double>(value.data)) {
    // Settings receive numbers as double, even when the file has an integer. Null, arrays and
    // objects fall through to the error below.
    return numberOf(source, value, keyText(member.key));
  }
  source.fail(value.offset, "WrongType",
              {keyText(member.key), "a logical value, a number or a text", kindOf(value)});
}

void ModelReader::readSettings(const Member& member) {
  const auto& settings =
      expect<JsonValue::Object>(source_, member.value, keyText(member.key), "an object");
  for (const Member& setting : settings) {
    try {
      model_->setSetting(setting.key, settingValueOf(source_, setting));
    } catch (const IException& e) {
      // settingValueOf also runs inside this try, and its errors already carry a position and the
      // catalog "vantor:modelfile"; rethrowing keeps them from being wrapped a second time.
      if (e.diagnostic().front().catalog != "vantor:model") throw;
      // An unknown setting is the fault of the key, other refusals are that of the value, and the
      // position is chosen to match.
      const bool unknown = e.diagnostic().has("vantor:model:UnknownSetting");
      failRefused(source_, unknown ? setting.keyOffset : setting.value.offset, e);
    }
  }
}

void ModelReader::readFeatures(const Member& member) {
  const auto& features =
      expect<JsonValue::Object>(source_, member.value, keyText(member.key), "an object");
  for (const Member& entry : features) {
    // The feature and its level are checked here, while the level itself is only queued, so a
    // later error in the file leaves the levels as they were.
    VnFeature* feature = VnFeature::find(entry.key);
    if (!feature) source_.fail(entry.keyOffset, "UnknownFeature", {entry.key});
    const int level = integerOf(source_, entry);
    if (level < 0)
      source_.fail(entry.value.offset, "BadValue", {entry.key, "a level is 0 or more"});
    featureLevels_.emplace_back(feature, level);
  }
}

void ModelReader::readBlocks(const Member& member) { readBlockList(member.value, nullptr); }

// A null parent stands for the top level of the model. readBlock calls back into this function for
// nested lists, so the recursion is as deep as the blocks are nested.
void ModelReader::readBlockList(const JsonValue& list, VNBlock* parent) {
  for (const JsonValue& block :
       expect<JsonValue::Array>(source_, list, keyText("blocks"), "an array")) {
    readBlock(block, parent);
  }
}

void ModelReader::readBlock(const JsonValue& value, VNBlock* parent) {
  const std::span<const BlockKey> rules(kBlockKeys);
  const auto matched = matchKeys(source_, value, rules, "a block");
  // The spec is filled completely before the block is created. Keys missing from the file leave
  // its fields at their defaults.
  VNBlockSpec spec;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (matched[i] && rules[i].read) rules[i].read(source_, *matched[i], spec);
  }
  // The block must exist before its children are read, since it is passed to them as the parent.
  // "blocks" has no reader in the table and is handled here.
  VNBlock& block = addBlock(value, matched, parent, std::move(spec));
  if (const Member* children = memberNamed(rules, matched, "blocks")) {
    readBlockList(children->value, &block);
  }
}

VNBlock& ModelReader::addBlock(const JsonValue& value, const std::vector<const Member*>& matched,
                               VNBlock* parent, VNBlockSpec spec) {
  try {
    return parent ? parent->addChild(std::move(spec)) : model_->addBlock(std::move(spec));
  } catch (const IException& e) {
    const DiagnosticItem& item = e.diagnostic().front();
    if (item.catalog != "vantor:model") throw;
    const std::string_view key = keyOfRefusal(item);
    // The position is the value that caused the refusal. If the refusal names no key, or the file
    // does not give that key, the opening brace of the block is used.
    const Member* about = key.empty() ? nullptr : memberNamed(kBlockKeys, matched, key);
    failRefused(source_, about ? about->value.offset : value.offset, e);
  }
}

[[noreturn]] void failToRead(const std::filesystem::path& path, const char* reason) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "CannotRead", {path.string(), reason}));
}

std::string readFile(const std::filesystem::path& path) {
  std::error_code ignored;
  // Checked first because opening a directory as a stream succeeds on some platforms. The error
  // code overload does not throw, so a path that does not exist goes on to the open below and
  // fails there.
  if (std::filesystem::is_directory(path, ignored)) failToRead(path, "it is a directory");
  // Binary mode keeps line ends as they are in the file, so offsets count the file's own bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) failToRead(path, std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) failToRead(path, std::strerror(errno));
  return std::move(text).str();
}

}  // namespace

// `source` and `root` are named locals so that they outlive the ModelReader, which holds a
// reference to the first and pointers into the second while it works.
std::unique_ptr<VNRootBD> loadModelText(std::string_view text, const std::string& sourceName) {
  const SourceText source(text, sourceName);
  const JsonValue root = parseJson(source);
  return ModelReader(source).read(root);
}

std::unique_ptr<VNRootBD> loadModelFile(const std::filesystem::path& path) {
  // The string from readFile is a temporary that lives until the end of this full expression,
  // which covers the whole load, so the view of it stays valid.
  return loadModelText(readFile(path), path.string());
}

}  // namespace vn
