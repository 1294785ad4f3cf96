#pragma once

// The names generated code uses and the texts it quotes.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vn::codegen::detail {

// A C++ name made of a text: its letters, digits and "_" (runs of "_" as one), with an "x" in
// front of a leading digit or "_", "_" after a keyword, "unnamed" for a text of none of them.
std::string identifierFrom(std::string_view text);
// "Speed" -> "Speed", "speed" -> "Speed": the name after "get" or "set".
std::string capitalized(std::string_view name);
// "Step0" -> "step0": the default name of an entry point's function.
std::string lowerFirst(std::string_view name);

// Names given out once each: a name asked for again gets "_2", "_3", ... after it.
class UniqueNames {
 public:
  explicit UniqueNames(std::size_t expected = 0) { taken_.reserve(expected); }
  // Takes `name` as it is: what is asked for later gets another one.
  void reserve(const std::string& name) { taken_.insert(name); }
  std::string allot(const std::string& wanted);
  bool isTaken(const std::string& name) const { return taken_.contains(name); }

 private:
  std::unordered_set<std::string> taken_;
};

// The names declared in a class, each with what declares it, so that two declarations of one
// name are found and named.
class ClassScope {
 public:
  // Declares `name` for `what`; the description of what declared it before, when something did.
  std::optional<std::string> declare(const std::string& name, const std::string& what);
  // A name the generator chooses: `wanted`, or with "_2", "_3", ... when that is declared.
  std::string declareGenerated(const std::string& wanted, const std::string& what);
  // `wanted`, or with "_2", "_3", ... when that is declared; the name is not declared: no name is
  // declared after it.
  std::string unusedName(const std::string& wanted) const;
  // What declares the name, when something does.
  std::optional<std::string> declarer(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::string> declared_;
};

// The text as a C++ string literal (UTF-8 kept, quotes, backslashes and control characters
// escaped), and as text for a "//" comment or an IDL comment (control characters escaped, so
// that no text ends a comment).
std::string stringLiteral(std::string_view text);
std::string commentText(std::string_view text);
// The same, appended to `to`.
void appendStringLiteral(std::string& to, std::string_view text);
void appendCommentText(std::string& to, std::string_view text);

}  // namespace vn::codegen::detail
