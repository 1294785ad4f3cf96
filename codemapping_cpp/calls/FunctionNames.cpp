// Function names inside prototype texts, found natively by the name rule.
#include <vantor/prototype.hpp>

#include "calls/FunctionNames.hpp"

namespace codemapping_cpp {

// The host's matcher of the rule runs in linear time and constant stack; a backtracking
// regular-expression engine overflows the stack on long prototypes.

std::string FunctionNames::extractFunctionName(const std::string& text) {
  const auto place = vn::prototype::findFunctionName(text);
  return place ? text.substr(place->offset, place->length) : std::string();
}

std::string FunctionNames::updateFunctionName(const std::string& text, const std::string& newName) {
  const auto place = vn::prototype::findFunctionName(text);
  if (text.empty() || !place || place->length == 0) return text;
  // The name is replaced where the rule found it, not where its text first occurs.
  return text.substr(0, place->offset) + newName + text.substr(place->offset + place->length);
}

std::string FunctionNames::NormalizedName(const std::string& name) {
  return vn::prototype::normalizedName(name);
}

}  // namespace codemapping_cpp
