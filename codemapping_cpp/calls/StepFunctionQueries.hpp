#pragma once

#include <cstdint>
#include <string>

#include "host/Export.hpp"

namespace codemapping_cpp {

// Questions about argument `index` (from 1) of a prototype text, asked of the host's
// step-function scripts; each writes its answer to `out` and raises a script error.
class CODEMAPPING_API StepFunctionQueries {
 public:
  static void getStepFunctionArgName(const std::string& prototype, std::int32_t index,
                                     std::string& out);
  static void getStepFunctionQualifier(const std::string& prototype, std::int32_t index,
                                       std::string& out);
  static void getStepFunctionArgCategory(const std::string& prototype, std::int32_t index,
                                         std::string& out);
  static void getStepFunctionVNObjectType(double modelHandle, const std::string& prototype,
                                          std::int32_t index, std::string& out);
  static void getStepFunctionPortNum(double modelHandle, const std::string& prototype,
                                     std::int32_t index, std::int32_t& out);
  static void getStepFunctionNumArgs(const std::string& prototype, std::int32_t& out);
};

}  // namespace codemapping_cpp
