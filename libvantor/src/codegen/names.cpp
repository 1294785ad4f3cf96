#include "codegen/names.hpp"

#include <cstdio>

#include "functions/cppnames.hpp"

namespace vn::codegen::detail {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string octalEscape(unsigned char c) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\%03o", c);
  return escaped;
}

}  // namespace

std::string identifierFrom(std::string_view text) {
  std::string name;
  for (const char c : text) {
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
  std::string name = wanted;
  for (int suffix = 2; taken_.contains(name); ++suffix)
    name = wanted + "_" + std::to_string(suffix);
  taken_.insert(name);
  return name;
}

std::optional<std::string> ClassScope::declare(const std::string& name, const std::string& what) {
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
  for (int suffix = 2; declare(name, what); ++suffix) name = wanted + "_" + std::to_string(suffix);
  return name;
}

std::string stringLiteral(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      literal += std::string("\\") + c;
    else if (byte < 0x20 || byte == 0x7f)
      literal += octalEscape(byte);
    else if (c == '?')
      literal += "\\?";  // no trigraph
    else
      literal += c;
  }
  return literal + "\"";
}

std::string commentText(std::string_view text) {
  std::string comment;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
      comment += octalEscape(byte);
    else if (c == '\\')
      comment += "\\\\";  // a backslash at the end of a line would continue the comment
    else
      comment += c;
  }
  return comment;
}

}  // namespace vn::codegen::detail
