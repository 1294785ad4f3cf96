#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <vantor/qvarray.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// Prototype queries answered by the host's script functions.
class CODEMAPPING_API PrototypeUtils {
 public:
  // What the host's name script answers for a prototype without a function name of its own.
  static constexpr const char16_t* kNoNameMarker = u"USE_DEFAULT_FROM_FUNCTION_CLASSES";

  // The host's parse result of a prototype, owned by the caller; a parse error is raised.
  static std::unique_ptr<qvArray> parsePrototype(const std::string& text);
  // The function name by the host's name script (its marker included); a non-text answer is "".
  static std::string getCodeFunctionName(const std::string& prototype);
  // The prototype with its function name replaced by the host's name script.
  static std::string setCodeFunctionName(const std::string& prototype, const std::string& name);

  // Questions about argument `index` (from 1) of a parse result; a null result stands for a
  // prototype without arguments.
  static std::string getStepFunctionArgName(const qvArray* parsed, std::int32_t index);
  static std::string getStepFunctionQualifier(const qvArray* parsed, std::int32_t index);
  static std::string getStepFunctionArgCategory(const qvArray* parsed, std::int32_t index);
  static std::string getStepFunctionVNObjectType(double modelHandle, const qvArray* parsed,
                                                 std::int32_t index);
  static std::int32_t getStepFunctionNumArgs(const qvArray* parsed);
  // The 1-based port number of the root port behind the argument.
  static std::int32_t getStepFunctionPortNum(double modelHandle, const qvArray* parsed,
                                             std::int32_t index);
};

}  // namespace codemapping_cpp
