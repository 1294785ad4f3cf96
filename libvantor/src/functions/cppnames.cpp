/*
 * Tests a text against the C++ rules for names and gives the first broken rule as a Diagnostic
 * that holds the refused text, or nullopt when none is broken. identifierFault is the core: it
 * checks the shape, then the keywords, then the reserved forms. functionNameFault takes off a
 * leading "$" and namespaceFault splits at "::" before they hand the rest to it. No state is kept,
 * so calls may come in any order.
 */
#include "functions/cppnames.hpp"

#include <algorithm>

namespace vn::detail::cppnames {

namespace {

// The keywords and alternative tokens of C++20, sorted.
constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char16_t",    "char32_t",
    "char8_t",       "class",       "co_await",
    "co_return",     "co_yield",    "compl",
    "concept",       "const",       "const_cast",
    "consteval",     "constexpr",   "constinit",
    "continue",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};
// isKeyword searches by halves, so an entry out of order could be missed; here it stops the build
// instead. "_" sorts before the lower-case letters, which puts "co_yield" before "compl".
static_assert(std::ranges::is_sorted(kKeywords));

bool isIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

// "a__b" and "_Foo" are reserved, while "_foo" and a lone "_" pass.
bool isReserved(std::string_view name) {
  return name.find("__") != std::string_view::npos ||
         (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z');
}

Diagnostic fault(const char* key, std::string_view name) {
  return Diagnostic::create("vantor:validation", key, {std::string(name)});
}

}  // namespace

bool isIdentifier(std::string_view name) {
  return !name.empty() && isIdentifierStart(name.front()) &&
         std::ranges::all_of(name, isIdentifierChar);
}

bool isKeyword(std::string_view name) { return std::ranges::binary_search(kKeywords, name); }

std::optional<Diagnostic> identifierFault(std::string_view name) {
  if (!isIdentifier(name)) return fault("NotAnIdentifier", name);
  if (isKeyword(name)) return fault("Keyword", name);
  if (isReserved(name)) return fault("ReservedIdentifier", name);
  return std::nullopt;
}

std::optional<Diagnostic> functionNameFault(std::string_view name) {
  // A lone "$" leaves an empty rest and is refused here. This fault quotes the name with its "$";
  // those from identifierFault quote the rest, so "$class" is reported as the keyword "class".
  if (name.starts_with('$') && !isIdentifier(name.substr(1))) return fault("NotAnIdentifier", name);
  return identifierFault(name.starts_with('$') ? name.substr(1) : name);
}

std::optional<Diagnostic> namespaceFault(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (std::size_t start = 0;;) {
    // Without a further "::" the level runs to the end of the text. For "a::" the second level
    // starts at 3, the size, and is empty, so it is refused.
    const std::size_t end = std::min(name.find("::", start), name.size());
    const std::string_view level = name.substr(start, end - start);
    if (level.empty()) return fault("EmptyNamespaceLevel", name);
    if (start == 0 && level == "std") return fault("StandardNamespace", name);
    if (auto problem = identifierFault(level)) return problem;
    if (end == name.size()) return std::nullopt;
    start = end + 2;
  }
}

}  // namespace vn::detail::cppnames
