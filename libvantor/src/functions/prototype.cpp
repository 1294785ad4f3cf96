#include "vantor/prototype.hpp"

#include <map>
#include <span>

#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace vn::prototype {

namespace {

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("tessaldictionary:mapping", key, std::move(args)));
}

// A prototype is one line: the name rule reads no line break between its parentheses.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool isIdentifier(std::string_view text) {
  if (text.empty() || !isIdentifierStart(text.front())) return false;
  for (char c : text)
    if (!isIdentifierChar(c)) return false;
  return true;
}

// ---- Tokens

enum class Kind { Identifier, Dollar, Equals, Open, Close, Comma, Star, Ampersand, End };

struct Token {
  Kind kind;
  std::string_view text;
  std::size_t offset;  // byte offset in the prototype text
};

constexpr std::string_view kConst = "const";

const char* describe(const Token& token) {
  switch (token.kind) {
    case Kind::End:
      return "the end of the text";
    case Kind::Identifier:
      return token.text == kConst ? "\"const\"" : "a name";
    default:
      return nullptr;  // a punctuation token describes itself
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) { tokenize(); }

  Prototype run() {
    Prototype result{std::string(text_), {}, {}, {}, {}};
    // An identifier is never the last token, so the one after it exists.
    if (at(Kind::Identifier) && token_[next_ + 1].kind == Kind::Equals) {
      const std::size_t outputBegin = token_[next_].offset;
      result.output = expectName("the output's name");
      take();  // "="
      result.arguments.push_back(
          {result.output, "none", "Value", {outputBegin, token_[next_].offset}});
    }
    result.name = functionName();
    result.parentheses.begin = token_[next_].offset;
    expect(Kind::Open, "\"(\"");
    if (!at(Kind::Close)) {
      result.arguments.push_back(argument());
      while (at(Kind::Comma)) {
        take();
        result.arguments.push_back(argument());
      }
    }
    result.parentheses.end = token_[next_].offset + 1;
    expect(Kind::Close, "\",\" or \")\"");
    expect(Kind::End, "the end of the text after \")\"");
    return result;
  }

 private:
  void tokenize() {
    std::size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (isBlank(c)) {
        ++i;
      } else if (isIdentifierStart(c)) {
        std::size_t end = i;
        while (end < text_.size() && isIdentifierChar(text_[end])) ++end;
        token_.push_back({Kind::Identifier, text_.substr(i, end - i), i});
        i = end;
      } else {
        token_.push_back({punctuation(c, i), text_.substr(i, 1), i});
        ++i;
      }
    }
    token_.push_back({Kind::End, {}, text_.size()});
  }

  Kind punctuation(char c, std::size_t offset) const {
    constexpr std::pair<char, Kind> kPunctuation[] = {
        {'$', Kind::Dollar}, {'=', Kind::Equals}, {'(', Kind::Open},      {')', Kind::Close},
        {',', Kind::Comma},  {'*', Kind::Star},   {'&', Kind::Ampersand},
    };
    for (const auto& [character, kind] : kPunctuation)
      if (c == character) return kind;
    if (isLineBreak(c)) fail(offset, "unexpected line break");
    fail(offset, "unexpected character \"" + characterAt(offset) + "\"");
  }

  // The whole (UTF-8) character at a byte offset.
  std::string characterAt(std::size_t offset) const {
    std::size_t end = offset + 1;
    while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
    return std::string(text_.substr(offset, end - offset));
  }

  bool at(Kind kind) const { return token_[next_].kind == kind; }
  // Never called at the end token except by the last expect().
  const Token& take() { return token_[next_++]; }

  [[noreturn]] void fail(std::size_t offset, const std::string& problem) const {
    std::size_t column = 1;
    for (char c : text_.substr(0, offset)) column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    raise("PrototypeSyntaxError", {std::string(text_), problem, std::to_string(column)});
  }

  [[noreturn]] void unexpected(const std::string& wanted) const {
    const Token& found = token_[next_];
    const char* what = describe(found);
    fail(found.offset, "expected " + wanted + ", found " +
                           (what ? std::string(what) : "\"" + std::string(found.text) + "\""));
  }

  void expect(Kind kind, const std::string& wanted) {
    if (!at(kind)) unexpected(wanted);
    take();
  }

  std::string expectName(const std::string& wanted) {
    if (!at(Kind::Identifier) || token_[next_].text == kConst) unexpected(wanted);
    return std::string(take().text);
  }

  bool atConst() const { return at(Kind::Identifier) && token_[next_].text == kConst; }

  std::string functionName() {
    if (at(Kind::Dollar)) {
      // "$" is part of the name: nothing may stand between them.
      const std::size_t nameStart = take().offset + 1;
      if (token_[next_].offset != nameStart)
        fail(nameStart, "expected a function name right after \"$\"");
      return "$" + expectName("a function name right after \"$\"");
    }
    return at(Kind::Identifier) ? expectName("a function name") : std::string();
  }

  Argument argument() {
    std::string qualifier;
    const auto add = [&qualifier](std::string_view token) {
      qualifier += (qualifier.empty() ? "" : " ") + std::string(token);
    };
    std::string category = "Value";
    const std::size_t begin = token_[next_].offset;
    if (atConst()) add(take().text);
    if (at(Kind::Star) || at(Kind::Ampersand)) {
      category = at(Kind::Star) ? "Pointer" : "Reference";
      add(take().text);
    }
    if (atConst()) add(take().text);
    const Token& last = token_[next_];
    std::string name = expectName("an argument name");
    return {std::move(name),
            qualifier.empty() ? "none" : qualifier,
            std::move(category),
            {begin, last.offset + last.text.size()}};
  }

  std::string_view text_;
  std::vector<Token> token_;
  std::size_t next_ = 0;
};

// ---- Script values of parse results

constexpr const char* kResultFields[] = {"Text", "Output", "Name", "Arguments"};
constexpr const char* kResultTextFields[] = {"Text", "Output", "Name"};
constexpr const char* kArgumentFields[] = {"Name", "Qualifier", "Category"};

[[noreturn]] void notParsed(const qvArray& value) {
  raise("NotAParsedPrototype", {value.className()});
}

bool hasTextFields(const qvArray& value, std::span<const char* const> fields) {
  if (value.type() != qvArray::Type::Struct) return false;
  for (const char* field : fields) {
    if (!value.hasField(field)) return false;
    if (!value.field(field).isText()) return false;
  }
  return true;
}

Argument argumentFrom(const qvArray& value, const qvArray& whole) {
  if (!hasTextFields(value, kArgumentFields)) notParsed(whole);
  return {value.field("Name").toUtf8(),
          value.field("Qualifier").toUtf8(),
          value.field("Category").toUtf8(),
          {}};
}

// ---- The name rule
//
// A search for (\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s* with ECMAScript semantics, matched in
// linear time and constant stack (a backtracking engine recurses once per character). Every
// piece is greedy and each one's alternatives fail exactly when its longest choice does, so at
// each start the first alternative that can succeed is found without backtracking: the output
// part when it leads to a match, else none. The runs of blanks and word characters are
// measured once, so a search costs linear time.

bool isRuleBlank(char c) { return isBlank(c) || isLineBreak(c); }  // \s in the C locale

class NameRule {
 public:
  explicit NameRule(std::string_view text)
      : text_(text),
        closeAhead_(text.size() + 1, 0),
        blanksEnd_(text.size() + 1, text.size()),
        wordEnd_(text.size() + 1, text.size()) {
    for (std::size_t i = text.size(); i-- > 0;) {
      // A ")" at or after i on its line ("." matches no line break).
      closeAhead_[i] = !isLineBreak(text[i]) && (text[i] == ')' || closeAhead_[i + 1]);
      blanksEnd_[i] = isRuleBlank(text[i]) ? blanksEnd_[i + 1] : i;
      wordEnd_[i] = isIdentifierChar(text[i]) ? wordEnd_[i + 1] : i;
      if (!lastOpen_ && text[i] == '(' && closeAhead_[i + 1]) lastOpen_ = i;
    }
  }

  // A match starts at or before its "(": no start after the last "(" with a ")" after it on its
  // line can match.
  std::optional<NamePlace> find() const {
    if (!lastOpen_) return std::nullopt;
    for (std::size_t start = 0; start <= *lastOpen_; ++start) {
      if (const auto output = outputEnd(start)) {
        if (const auto place = nameAndArguments(*output)) return place;
      }
      if (const auto place = nameAndArguments(start)) return place;
    }
    return std::nullopt;
  }

 private:
  bool charIs(std::size_t at, char c) const { return at < text_.size() && text_[at] == c; }

  // \s*\w*\s*= from `at`: where it ends, if it matches.
  std::optional<std::size_t> outputEnd(std::size_t at) const {
    const std::size_t equals = blanksEnd_[wordEnd_[blanksEnd_[at]]];
    return charIs(equals, '=') ? std::optional(equals + 1) : std::nullopt;
  }

  // \s*(\$?\w*)\s*\(.*\) from `at`: where group 2 is, if it matches.
  std::optional<NamePlace> nameAndArguments(std::size_t at) const {
    const std::size_t name = blanksEnd_[at];
    const std::size_t end = wordEnd_[name + (charIs(name, '$') ? 1 : 0)];
    const std::size_t open = blanksEnd_[end];
    if (!charIs(open, '(') || !closeAhead_[open + 1]) return std::nullopt;
    return NamePlace{name, end - name};
  }

  std::string_view text_;
  std::vector<unsigned char> closeAhead_;  // bytes, not bits: cheaper one by one
  std::vector<std::size_t> blanksEnd_;     // the first position at or after i that is no \s
  std::vector<std::size_t> wordEnd_;       // the first position at or after i that is no \w
  std::optional<std::size_t> lastOpen_;    // the last "(" with a ")" after it on its line
};

// ---- Port index of a model

struct PortIndex {
  double model = 0.0;
  std::uint64_t revision = 0;
  std::map<std::string, const VNBlock*, std::less<>> inports, outports;
};

// One index, rebuilt when another model is asked about or the model's blocks change.
const PortIndex& portIndexOf(const VNRootBD& model) {
  static PortIndex index;
  if (index.model == model.getHandle() && index.revision == model.getStructureRevision())
    return index;
  index = PortIndex{model.getHandle(), model.getStructureRevision(), {}, {}};
  for (const auto& block : model.blocks()) {
    const std::int32_t type = block->getType();
    if (type != VN_BLOCK_INPORT && type != VN_BLOCK_OUTPORT) continue;
    auto& ports = type == VN_BLOCK_INPORT ? index.inports : index.outports;
    // The first block in graphical order with a name wins.
    ports.emplace(normalizedName(utf16ToUtf8(block->getName())), block.get());
  }
  return index;
}

}  // namespace

Prototype parse(std::string_view text) {
  utf8ToUtf16(text);  // rejects invalid UTF-8
  return Parser(text).run();
}

qvArray toScriptValue(const Prototype& prototype) {
  qvArray value = qvArray::structure({std::begin(kResultFields), std::end(kResultFields)});
  value.setField("Text", qvArray::text(std::string_view(prototype.text)));
  value.setField("Output", qvArray::text(std::string_view(prototype.output)));
  value.setField("Name", qvArray::text(std::string_view(prototype.name)));
  qvArray arguments =
      qvArray::cell(prototype.arguments.empty() ? 0 : 1, prototype.arguments.size());
  for (std::size_t i = 0; i < prototype.arguments.size(); ++i) {
    const Argument& argument = prototype.arguments[i];
    qvArray entry = qvArray::structure({std::begin(kArgumentFields), std::end(kArgumentFields)});
    entry.setField("Name", qvArray::text(std::string_view(argument.name)));
    entry.setField("Qualifier", qvArray::text(std::string_view(argument.qualifier)));
    entry.setField("Category", qvArray::text(std::string_view(argument.category)));
    arguments.cellAt(i) = std::move(entry);
  }
  value.setField("Arguments", std::move(arguments));
  return value;
}

Prototype fromScriptValue(const qvArray& value) {
  if (value.isEmpty() && value.type() != qvArray::Type::Struct) {
    if (value.type() == qvArray::Type::Empty || value.isNumeric()) return {};
    notParsed(value);
  }
  if (!hasTextFields(value, kResultTextFields) || !value.hasField("Arguments") ||
      value.field("Arguments").type() != qvArray::Type::Cell) {
    notParsed(value);
  }
  Prototype prototype{value.field("Text").toUtf8(),
                      value.field("Output").toUtf8(),
                      value.field("Name").toUtf8(),
                      {},
                      {}};
  const qvArray& arguments = value.field("Arguments");
  for (std::size_t i = 0; i < arguments.numel(); ++i)
    prototype.arguments.push_back(argumentFrom(arguments.cellAt(i), value));
  return prototype;
}

std::optional<NamePlace> findFunctionName(std::string_view text) { return NameRule(text).find(); }

std::string functionNameOf(std::string_view text) {
  const std::optional<NamePlace> place = findFunctionName(text);
  if (!place || place->length == 0) return kDefaultNameMarker;
  return std::string(text.substr(place->offset, place->length));
}

std::string withFunctionName(std::string_view text, std::string_view name) {
  if (name == kDefaultNameMarker) name = {};
  const bool dollar = name.starts_with('$');
  if (!name.empty() && !isIdentifier(dollar ? name.substr(1) : name))
    raise("InvalidFunctionName", {std::string(name)});
  const std::optional<NamePlace> place = findFunctionName(text);
  if (!place) raise("NoFunctionNameInPrototype", {std::string(text)});
  return std::string(text.substr(0, place->offset)) + std::string(name) +
         std::string(text.substr(place->offset + place->length));
}

std::string normalizedName(std::string_view name) {
  std::string kept;
  for (char c : name)
    if (isIdentifierChar(c)) kept += c;
  return kept;
}

const VNBlock* findPort(const VNRootBD& model, std::string_view argument) {
  const PortIndex& index = portIndexOf(model);
  for (const auto* ports : {&index.inports, &index.outports}) {
    if (const auto found = ports->find(argument); found != ports->end()) return found->second;
  }
  return nullptr;
}

const VNBlock& resolvePort(const VNRootBD& model, const std::string& argument,
                           std::string_view prototypeText) {
  if (const VNBlock* port = findPort(model, argument)) return *port;
  raise("ArgumentNotAPort", {argument, std::string(prototypeText), utf16ToUtf8(model.getName())});
}

}  // namespace vn::prototype
