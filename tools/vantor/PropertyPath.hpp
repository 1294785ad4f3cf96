#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>

namespace vantor_cli {

// One step of a property path: a property name and, for a list, a 1-based index (0: none).
struct PathStep {
  std::string property;
  std::size_t index = 0;
};

// "OutputFunctionMappings(1).Prototype" → steps; "" is the object itself. A malformed path
// raises "vantor:cli:BadPath".
std::vector<PathStep> parsePath(std::string_view path);
// "Outports(1).setMessageCustomizationKind" → the path to an object and the member's name.
std::pair<std::vector<PathStep>, std::string> parseMemberPath(std::string_view text);

// The record of a property the object's class offers; an unknown name raises
// "vantor:cli:UnknownProperty" with the nearest offered name.
const vn::mi::PropInfo& offeredProperty(const qvArray& object, std::string_view name);

// Raises "vantor:cli:NotAnObject" unless the value holds objects; `what` names where it is from.
void requireObjects(const qvArray& value, const std::string& what);

// The value the path leads to from `object`.
qvArray valueAt(const qvArray& object, const std::vector<PathStep>& path);
// The record of the property the path's last step reads (nullptr for an empty path).
const vn::mi::PropInfo* lastProperty(const qvArray& object, const std::vector<PathStep>& path);

}  // namespace vantor_cli
