// Function names inside prototype texts, found natively by the name rule.
#include <regex>

#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

namespace {

// Group 2 of the rule's first match: where the name is, or no match at all.
bool findName(const std::string& text, std::smatch& match) {
  const std::regex rule(R"((\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*)", std::regex::ECMAScript);
  return std::regex_search(text, match, rule) && match[2].matched;
}

bool isIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string MappingUtils::extractFunctionName(const std::string& text) {
  std::smatch match;
  return findName(text, match) ? match[2].str() : std::string();
}

std::string MappingUtils::updateFunctionName(const std::string& text, const std::string& newName) {
  std::smatch match;
  if (text.empty() || !findName(text, match) || match.length(2) == 0) return text;
  // The name is replaced where the rule found it, not where its text first occurs.
  const auto at = static_cast<std::size_t>(match.position(2));
  return text.substr(0, at) + newName + text.substr(at + static_cast<std::size_t>(match.length(2)));
}

std::string MappingUtils::NormalizedName(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (isIdentifierChar(c)) kept += c;
  return kept;
}

}  // namespace codemapping_cpp
