#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <vantor/qvarray.hpp>

namespace vantor_cli {

// One step of a property path: a property name and, for a list, a 1-based index (0: none).
struct PathStep {
  std::string property;
  std::size_t index = 0;
};

// "OutputFunctionMappings(1).Prototype" → steps; a malformed path raises "vantor:cli:BadPath".
std::vector<PathStep> parsePath(std::string_view path);

// The value the path leads to from `object`.
qvArray valueAt(const qvArray& object, const std::vector<PathStep>& path);
// Sets the last step's property of the object the other steps lead to. The text is turned
// into the kind of value the property holds now (a number, a logical value or a text).
void setValueAt(const qvArray& object, const std::vector<PathStep>& path, const std::string& text);

// A script value from command-line text for an argument of the given type text.
qvArray valueFromText(const std::string& text, const std::string& type);

}  // namespace vantor_cli
