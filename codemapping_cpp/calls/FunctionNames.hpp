#pragma once

#include <string>

#include "host/Export.hpp"

namespace codemapping_cpp {

// The function name inside a prototype text, by the rule (\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*.
class CODEMAPPING_API FunctionNames {
 public:
  // Group 2 of a search by the rule, "" when the text does not match.
  static std::string extractFunctionName(const std::string& text);
  // The text with the function name replaced where the rule finds it; unchanged when the text
  // names no function.
  static std::string updateFunctionName(const std::string& text, const std::string& newName);
  // Keeps "_" and ASCII letters and digits, drops every other byte.
  static std::string NormalizedName(const std::string& name);
};

}  // namespace codemapping_cpp
