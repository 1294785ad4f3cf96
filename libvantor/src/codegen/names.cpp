/*
 * Turns free text into C++ identifiers, string literals and comment text, and hands out names that
 * do not clash. Both kinds of escaping run through appendEscaped and differ in the characters they
 * call special and in how they write those. UniqueNames and ClassScope settle a clash alike, by
 * counting a suffix up from 2, but ClassScope also remembers what declared a name, so that a
 * caller can report the clash instead.
 */
#include "codegen/names.hpp"

#include <algorithm>
#include <cstdio>

#include "functions/cppnames.hpp"

namespace vn::codegen::detail {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Three digits are written even for small values, so a digit that follows in the text cannot join
// the escape: a line feed before "7" gives "\0127". The largest byte gives "\377", which with the
// terminator fills the five characters.
std::string octalEscape(unsigned char c) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\%03o", c);
  return escaped;
}

bool isControl(char c) {
  // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for control
  // characters without the cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Appends `text` to `to` a run of plain characters at a time: control characters as octal
// escapes, the `special` ones as `escape` writes them.
template <class Special, class Escape>
void appendEscaped(std::string& to, std::string_view text, Special special, Escape escape) {
  while (!text.empty()) {
    const auto plain =
        std::ranges::find_if(text, [&](char c) { return isControl(c) || special(c); });
    const std::size_t run = static_cast<std::size_t>(plain - text.begin());
    to.append(text.substr(0, run));
    // Nothing is left to escape; going on would read text[run] past the end.
    if (run == text.size()) return;
    const char c = text[run];
    if (isControl(c))
      to += octalEscape(static_cast<unsigned char>(c));
    else
      escape(to, c);
    text.remove_prefix(run + 1);
  }
}

}  // namespace

std::string identifierFrom(std::string_view text) {
  std::string name;
  for (const char c : text) {
    // Other characters are dropped, so "a_ _b" becomes "a_b": the test for a repeated "_" looks at
    // the name built so far, not at the text.
    if (isAsciiLetter(c) || isAsciiDigit(c))
      name += c;
    else if (c == '_' && !name.ends_with('_'))
      name += c;
  }
  if (name.empty()) return "unnamed";
  if (isAsciiDigit(name.front()) || name.front() == '_') name.insert(0, "x");
  if (vn::detail::cppnames::isKeyword(name)) name += '_';
  return name;
}

std::string capitalized(std::string_view name) {
  std::string text(name);
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
  return text;
}

std::string lowerFirst(std::string_view name) {
  std::string text(name);
  if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z') text.front() += 'a' - 'A';
  return text;
}

std::string UniqueNames::allot(const std::string& wanted) {
  // Most names are free: the insertion that takes one is then its only look-up.
  if (taken_.insert(wanted).second) return wanted;
  std::string name;
  for (int suffix = 2;; ++suffix) {
    name = wanted + "_" + std::to_string(suffix);
    if (taken_.insert(name).second) return name;
  }
}

std::optional<std::string> ClassScope::declare(const std::string& name, const std::string& what) {
  // emplace leaves an existing entry alone, so the first declarer stays the one that later clashes
  // are told about.
  const auto [entry, isNew] = declared_.emplace(name, what);
  if (isNew) return std::nullopt;
  return entry->second;
}

std::optional<std::string> ClassScope::declarer(const std::string& name) const {
  const auto found = declared_.find(name);
  if (found == declared_.end()) return std::nullopt;
  return found->second;
}

std::string ClassScope::unusedName(const std::string& wanted) const {
  std::string name = wanted;
  for (int suffix = 2; declared_.contains(name); ++suffix)
    name = wanted + "_" + std::to_string(suffix);
  return name;
}

std::string ClassScope::declareGenerated(const std::string& wanted, const std::string& what) {
  std::string name = wanted;
  // declare returns a value while the name is taken; the call that ends the loop has also declared
  // the name.
  for (int suffix = 2; declare(name, what); ++suffix) name = wanted + "_" + std::to_string(suffix);
  return name;
}

void appendStringLiteral(std::string& to, std::string_view text) {
  to += '"';
  appendEscaped(
      to, text, [](char c) { return c == '"' || c == '\\' || c == '?'; },
      [](std::string& to, char c) {
        if (c == '?')
          to += "\\?";  // no trigraph
        else
          to.append(1, '\\').append(1, c);
      });
  to += '"';
}

std::string stringLiteral(std::string_view text) {
  std::string literal;
  appendStringLiteral(literal, text);
  return literal;
}

void appendCommentText(std::string& to, std::string_view text) {
  // A backslash at the end of a line would continue the comment.
  appendEscaped(
      to, text, [](char c) { return c == '\\'; }, [](std::string& to, char) { to += "\\\\"; });
}

std::string commentText(std::string_view text) {
  std::string comment;
  appendCommentText(comment, text);
  return comment;
}

}  // namespace vn::codegen::detail
