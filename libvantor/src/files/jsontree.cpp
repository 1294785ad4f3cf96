#include "files/jsontree.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <utf8.h>

namespace vn::detail {

// A large file's tree holds a member or a value for every few bytes of it.
static_assert(sizeof(JsonValue) <= 24 && sizeof(Member) <= 40);

const char* kindOf(const JsonValue& value) {
  constexpr const char* kKinds[] = {"null",   "a logical value", "an integer", "a number",
                                    "a text", "an array",        "an object"};
  return kKinds[value.kind()];
}

// ---- Storage

template <typename T>
JsonStorage::Chunks<T>& JsonStorage::chunksOf() {
  if constexpr (std::is_same_v<T, JsonValue>) return values_;
  if constexpr (std::is_same_v<T, Member>) return members_;
  if constexpr (std::is_same_v<T, char>) return characters_;
}

// Items are copied into chunks that never move, each chunk at least as large as the last
// container, so that a container's items stay side by side. The first chunks are smaller, 256
// items doubling to 4096: most files are small, and a chunk of 4096 members (160 KB) is
// mapped fresh from the system and faulted in page by page at every load.
template <typename T>
JsonItems<T> JsonStorage::keep(std::span<const T> items) {
  if (items.empty()) return {};
  constexpr std::size_t kFirstChunkItems = 256, kGrowingChunks = 4;
  Chunks<T>& chunks = chunksOf<T>();
  if (chunks.capacity - chunks.used < items.size()) {
    const std::size_t begun = chunks.chunks.size();
    const std::size_t chunkItems = kFirstChunkItems << std::min(begun, kGrowingChunks);
    chunks.capacity = std::max(chunkItems, items.size());
    chunks.chunks.push_back(std::make_unique_for_overwrite<T[]>(chunks.capacity));
    chunks.used = 0;
  }
  T* first = chunks.chunks.back().get() + chunks.used;
  std::ranges::copy(items, first);
  chunks.used += items.size();
  return {first, items.size()};
}

std::string_view JsonStorage::keepText(std::string_view text) {
  const JsonItems<char> kept = keep(std::span<const char>(text));
  return {kept.begin(), kept.size()};
}

// A file repeats a few keys throughout: each is kept once.
JsonKey JsonStorage::keepKey(std::string_view key) {
  const std::uint64_t hash = std::hash<std::string_view>()(key);
  const auto isKey = [key](const std::string& kept) { return kept == key; };
  if (const std::string* kept = keyIndex_.find(hash, isKey)) return JsonKey(kept);
  const std::string& kept = keys_.emplace_back(key);
  keyIndex_.emplace(hash, &kept, isKey);
  return JsonKey(&kept);
}

template <typename T>
void JsonStorage::release(Chunks<T>& chunks, std::size_t from, std::size_t to) {
  for (std::size_t chunk = from; chunk + 1 < to; ++chunk) chunks.chunks[chunk].reset();
}

void JsonStorage::release(Marks from, Marks to) {
  release(values_, from.values, to.values);
  release(members_, from.members, to.members);
  release(characters_, from.characters, to.characters);
}

void JsonDocument::releaseTreeOf(const Member& rootMember) {
  const auto members = root_.get<JsonValue::Object>();
  const auto index = static_cast<std::size_t>(&rootMember - members.begin());
  const auto tree = std::ranges::find(memberTrees_, index, &JsonMemberTree::member);
  if (tree != memberTrees_.end()) storage_->release(tree->from, tree->to);
}

namespace {

// Objects with fewer members compare each new key with those before it; larger ones are
// checked once, when they close, by sorting their keys.
constexpr std::size_t kLinearKeyCheck = 16;

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a character in a text asks of the scanner: nothing, an end, an escape, an error or a
// check of the UTF-8 it starts.
enum class TextChar : std::uint8_t { Plain, Quote, Escape, Control, NonAscii };

constexpr std::array<TextChar, 256> kTextChars = [] {
  std::array<TextChar, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = TextChar::Control;
  for (std::size_t c = 0x80; c < 0x100; ++c) table[c] = TextChar::NonAscii;
  table['"'] = TextChar::Quote;
  table['\\'] = TextChar::Escape;
  return table;
}();

// An open array or object: where it starts and where its items begin on the parser's stacks.
struct Open {
  bool isObject;
  TextPosition position;
  std::size_t firstItem;
};

// A recursive-descent parser without recursion: open containers are kept on a stack, and
// their items on two more until they close, when they move into the document's storage.
class Parser {
 public:
  Parser(const SourceText& source, JsonStorage& storage, std::vector<JsonMemberTree>& memberTrees)
      : source_(source), text_(source.text()), storage_(storage), memberTrees_(memberTrees) {}

  // Each value is read straight into its place in the open container: one built aside and
  // copied in waits for its own halves to be stored.
  JsonValue parse() {
    JsonValue root;
    JsonValue* place = &root;
    while (place) place = readValue(*place) ? deliver(root) : placeOfNextItem();
    skipBlanks();
    if (at_ != text_.size()) fail(at_, "unexpected " + describeAt(at_) + "; expected end of input");
    return root;
  }

 private:
  // Reads a scalar or an empty container into `value` (true), or opens a container whose first
  // item comes next (false).
  bool readValue(JsonValue& value) {
    skipBlanks();
    const std::size_t start = at_;
    if (at_ == text_.size()) fail(at_, "unexpected end of input; expected a value");
    switch (text_[at_]) {
      case '{':
      case '[':
        return open(value);
      case '"':
        value = {here(start), storage_.keepText(readText())};
        return true;
      case 't':
        return readLiteral(value, "true", true);
      case 'f':
        return readLiteral(value, "false", false);
      case 'n':
        return readLiteral(value, "null", nullptr);
      default:
        if (text_[at_] == '-' || isDigit(text_[at_])) {
          value = readNumber();
          return true;
        }
        fail(at_, "unexpected " + describeAt(at_) + "; expected a value");
    }
  }

  bool open(JsonValue& value) {
    const bool isObject = text_[at_] == '{';
    if (open_.size() == kMaxNesting)
      source_.fail(source_.positionAt(at_), "TooDeep", {std::to_string(kMaxNesting)});
    if (readsRootMember()) memberTreeStart_ = storage_.marks();
    open_.push_back({isObject, here(at_), isObject ? members_.size() : values_.size()});
    ++at_;
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == (isObject ? '}' : ']')) {
      ++at_;
      value = close();
      return true;
    }
    if (isObject) readKey();
    return false;
  }

  // After a finished value, closes every container that ends after it, each into its place;
  // the place of the next item, or null once the root is done.
  JsonValue* deliver(JsonValue& root) {
    while (!open_.empty()) {
      const bool isObject = open_.back().isObject;
      skipBlanks();
      const char closing = isObject ? '}' : ']';
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        if (isObject) readKey();
        return placeOfNextItem();
      }
      if (at_ == text_.size() || text_[at_] != closing)
        fail(at_,
             std::string("unexpected ") + describeAt(at_) + "; expected ',' or '" + closing + "'");
      ++at_;
      const JsonValue closed = close();
      placeOfOpenItem(root) = closed;
    }
    return nullptr;
  }

  // Where the next item of the innermost open container goes; an object's member has its key.
  JsonValue* placeOfNextItem() {
    return open_.back().isObject ? &members_.back().value : &values_.emplace_back();
  }

  // Where the item being read goes: the last of the innermost open container, or the root.
  JsonValue& placeOfOpenItem(JsonValue& root) {
    if (open_.empty()) return root;
    return open_.back().isObject ? members_.back().value : values_.back();
  }

  // The containers being read are the root object and the value of one of its members.
  bool readsRootMember() const { return open_.size() == 1 && open_.front().isObject; }

  JsonValue close() {
    JsonValue closed = keepClosed();
    if (readsRootMember()) {
      const std::size_t member = members_.size() - 1 - open_.front().firstItem;
      memberTrees_.push_back({member, memberTreeStart_, storage_.marks()});
    }
    return closed;
  }

  JsonValue keepClosed() {
    const Open done = open_.back();
    open_.pop_back();
    if (!done.isObject) {
      const std::span<const JsonValue> items(values_.begin() + done.firstItem, values_.end());
      JsonValue array{done.position, storage_.keep(items)};
      values_.resize(done.firstItem);
      return array;
    }
    const std::span<const Member> items(members_.begin() + done.firstItem, members_.end());
    if (items.size() > kLinearKeyCheck) checkKeysOnce(items);
    JsonValue object{done.position, storage_.keep(items)};
    members_.resize(done.firstItem);
    return object;
  }

  void readKey() {
    skipBlanks();
    if (at_ == text_.size() || text_[at_] != '"')
      fail(at_, "unexpected " + describeAt(at_) + "; expected a key");
    const TextPosition start = here(at_);
    const JsonKey key = storage_.keepKey(readText());
    const std::size_t first = open_.back().firstItem;
    if (members_.size() - first < kLinearKeyCheck)
      for (std::size_t i = first; i < members_.size(); ++i)
        if (members_[i].key.identity() == key.identity())  // each key is kept once
          source_.fail(start, "DuplicateKey", {std::string(key)});
    // Filled in place: a member built aside and copied in waits for its own halves.
    Member& member = members_.emplace_back();
    member.key = key;
    member.keyPosition = start;
    skipBlanks();
    if (at_ == text_.size() || text_[at_] != ':')
      fail(at_, "unexpected " + describeAt(at_) + "; expected ':'");
    ++at_;
  }

  // The first key that repeats one before it, found by sorting the keys of a large object.
  void checkKeysOnce(std::span<const Member> members) {
    sortedKeys_.assign(members.begin(), members.end());
    std::ranges::sort(sortedKeys_, [](const Member& a, const Member& b) {
      return a.key != b.key ? a.key.text() < b.key.text() : a.keyPosition < b.keyPosition;
    });
    const Member* repeated = nullptr;
    for (std::size_t i = 1; i < sortedKeys_.size(); ++i)
      if (sortedKeys_[i].key == sortedKeys_[i - 1].key &&
          (!repeated || sortedKeys_[i].keyPosition < repeated->keyPosition))
        repeated = &sortedKeys_[i];
    if (repeated) source_.fail(repeated->keyPosition, "DuplicateKey", {std::string(repeated->key)});
  }

  template <typename T>
  bool readLiteral(JsonValue& value, std::string_view word, T literal) {
    if (text_.substr(at_, word.size()) != word) fail(at_, "invalid literal");
    value = {here(at_), literal};
    at_ += word.size();
    return true;
  }

  // A number as JSON writes it; an integer that fits 64 bits stays one.
  JsonValue readNumber() {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
      return at_ - from;
    };
    if (text_[at_] == '-') ++at_;
    const std::size_t whole = at_;
    if (digits() == 0 || (text_[whole] == '0' && at_ - whole > 1)) fail(start, "invalid number");
    bool integer = true;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) fail(start, "invalid number");
      integer = false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) fail(start, "invalid number");
      integer = false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    std::int64_t whole64 = 0;
    if (integer && std::from_chars(first, last, whole64).ec == std::errc{})
      return {here(start), whole64};
    return {here(start), toDouble(start, first, last)};
  }

  double toDouble(std::size_t start, const char* first, const char* last) const {
    double number = 0.0;
    if (std::from_chars(first, last, number).ec == std::errc{}) return number;
    // Out of range, too large or too small (but not 0) to be told from infinity or from 0: a
    // double holds neither.
    const std::string digits(first, last);
    const bool tooLarge = !std::isfinite(std::strtod(digits.c_str(), nullptr));
    fail(start, std::string(tooLarge ? "number overflow" : "number underflow") + " parsing '" +
                    digits + "'");
  }

  // A quoted text from `at_`, decoded: a view of the source, or of the escapes decoded, until
  // the next text is read.
  std::string_view readText() {
    const std::size_t start = at_++;
    bool nonAscii = false;
    while (true) {
      if (at_ == text_.size()) fail(start, "invalid string: missing closing quote");
      switch (kTextChars[static_cast<unsigned char>(text_[at_])]) {
        case TextChar::Plain:
          ++at_;
          continue;
        case TextChar::NonAscii:
          nonAscii = true;
          ++at_;
          continue;
        case TextChar::Control:
          fail(start, "invalid string: control character must be escaped");
        case TextChar::Escape:
          return readEscapedText(start, nonAscii);
        case TextChar::Quote:
          break;
      }
      break;
    }
    const std::string_view text = text_.substr(start + 1, at_ - start - 1);
    ++at_;
    if (nonAscii) checkCharacters(start, text);
    return text;
  }

  // A text with characters beyond ASCII must be UTF-8; columns count characters, so the bytes
  // after the first of each of them shift what follows on the line.
  void checkCharacters(std::size_t start, std::string_view text) {
    checkUtf8(start, text);
    for (std::size_t at = start; at < at_; ++at)
      continuations_ += (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80;
  }

  TextPosition here(std::size_t at) const {
    return {line_, static_cast<std::uint32_t>(at - lineStart_ - continuations_ + 1)};
  }

  std::string_view readEscapedText(std::size_t start, bool nonAscii) {
    std::string& decoded = escaped_;
    decoded.assign(text_.substr(start + 1, at_ - start - 1));
    while (true) {
      if (at_ == text_.size()) fail(start, "invalid string: missing closing quote");
      const char c = text_[at_];
      const TextChar kind = kTextChars[static_cast<unsigned char>(c)];
      if (kind == TextChar::Quote) break;
      if (kind == TextChar::Control)
        fail(start, "invalid string: control character must be escaped");
      nonAscii = nonAscii || kind == TextChar::NonAscii;
      if (kind == TextChar::Escape) {
        readEscape(start, decoded);
      } else {
        decoded += c;
        ++at_;
      }
    }
    ++at_;
    if (nonAscii) checkCharacters(start, decoded);
    return decoded;
  }

  void readEscape(std::size_t start, std::string& decoded) {
    if (at_ + 1 >= text_.size()) fail(start, "invalid string: missing closing quote");
    const char escape = text_[at_ + 1];
    at_ += 2;
    constexpr std::pair<char, char> kEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                  {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                  {'r', '\r'}, {'t', '\t'}};
    for (const auto& [letter, meant] : kEscapes) {
      if (escape != letter) continue;
      decoded += meant;
      return;
    }
    if (escape != 'u') fail(start, "invalid string: forbidden character after backslash");
    std::uint32_t code = readHex4(start);
    if (code >= 0xDC00 && code <= 0xDFFF)
      fail(start, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (text_.substr(at_, 2) != "\\u")
        fail(start, "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      at_ += 2;
      const std::uint32_t low = readHex4(start);
      if (low < 0xDC00 || low > 0xDFFF)
        fail(start, "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    utf8::append(code, std::back_inserter(decoded));
  }

  std::uint32_t readHex4(std::size_t start) {
    std::uint32_t code = 0;
    const char* first = text_.data() + at_;
    const char* last = first + std::min<std::size_t>(4, text_.size() - at_);
    const auto [stop, error] = std::from_chars(first, last, code, 16);
    if (error != std::errc{} || stop != first + 4 || *first == '+' || *first == '-')
      fail(start, "invalid string: '\\u' must be followed by 4 hex digits");
    at_ += 4;
    return code;
  }

  void checkUtf8(std::size_t start, std::string_view text) const {
    if (utf8::find_invalid(text.begin(), text.end()) != text.end())
      fail(start, "invalid string: ill-formed UTF-8 byte");
  }

  void skipBlanks() {
    for (; at_ < text_.size() && isBlank(text_[at_]); ++at_) {
      if (text_[at_] != '\n') continue;
      ++line_;
      lineStart_ = at_ + 1;
      continuations_ = 0;
    }
  }

  // The token or character at `at`, as a message names it.
  std::string describeAt(std::size_t at) const {
    if (at == text_.size()) return "end of input";
    const char c = text_[at];
    if (c == '"') return "string literal";
    if (c == '-' || isDigit(c)) return "number literal";
    if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':')
      return std::string("'") + c + "'";
    if (c > 0x20 && c < 0x7F) return std::string("character '") + c + "'";
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02X", static_cast<unsigned char>(c));
    return code;
  }

  [[noreturn]] void fail(std::size_t at, const std::string& reason) const {
    source_.fail(source_.positionAt(at), "SyntaxError", {"syntax error: " + reason});
  }

  const SourceText& source_;
  const std::string_view text_;
  JsonStorage& storage_;
  std::size_t at_ = 0;
  // The line `at_` is on, where it starts, and the bytes on it so far that begin no character.
  std::uint32_t line_ = 1;
  std::size_t lineStart_ = 0;
  std::size_t continuations_ = 0;
  std::vector<Open> open_;
  std::vector<JsonValue> values_;  // the items of the open arrays, outermost first
  std::vector<Member> members_;    // the members of the open objects, outermost first
  std::vector<Member> sortedKeys_;
  std::string escaped_;
  std::vector<JsonMemberTree>& memberTrees_;
  JsonStorage::Marks memberTreeStart_;
};

}  // namespace

JsonDocument parseJson(const SourceText& source) {
  JsonDocument document;
  // Sizes and positions in the tree take 32 bits.
  if (source.text().size() > UINT32_MAX) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
        "vantor:modelfile", "TooLarge", {source.name(), std::to_string(UINT32_MAX)}));
  }
  document.root_ = Parser(source, *document.storage_, document.memberTrees_).parse();
  return document;
}

std::string keyText(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string_view textOf(const SourceText& source, const Member& member) {
  return memberAs<std::string_view>(source, member, "a text");
}

bool logicalOf(const SourceText& source, const Member& member) {
  return memberAs<bool>(source, member, "a logical value");
}

int integerOf(const SourceText& source, const Member& member) {
  const std::int64_t value = memberAs<std::int64_t>(source, member, "an integer");
  if (value < INT_MIN || value > INT_MAX) {
    source.fail(member.value.position, "BadValue",
                {std::string(member.key), "the number is out of range"});
  }
  return static_cast<int>(value);
}

double numberOf(const SourceText& source, const JsonValue& value, const std::string& what) {
  if (value.is<std::int64_t>()) return static_cast<double>(value.get<std::int64_t>());
  return expect<double>(source, value, what, "a number");
}

}  // namespace vn::detail
