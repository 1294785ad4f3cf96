#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"

class VNRootBD;

namespace codemapping_cpp {

class BlockMapping;
class CppModelMapping;
class CachedArgSpecs;

// Static operations shared by the mapping classes.
class CODEMAPPING_API MappingUtils {
 public:
  // Fires an event with the plain event data through the script function "notify"; an error
  // of a listener or of the call never reaches the caller.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName);
  // Fires an event with mapping event data ("EventName" and "Source"). The flag and the second
  // object are accepted for callers' sake and not used.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                        const std::u16string& sourceText, bool flag, const vn::mi::Handle* other);

  // The model's active mapping under each key of this library (one key, so one entry, null
  // when the model has no such mapping).
  static std::vector<CppModelMapping*> getCppMappings(VNRootBD* model);

  // Derives the reader/writer path of every DDS port of `mappings` (message-port mappings of
  // type P) that is given by topic and profile. A failing script call raises its error; the
  // paths stored before it stay.
  template <class P>
  static void updateDDSMapping(VNRootBD* diagram, const std::vector<BlockMapping*>& mappings,
                               bool isInport);
  // Empties the step argument cache; fires nothing.
  static void fireEventClearCache(CachedArgSpecs& cache);

  // The function name inside a prototype by the rule (\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*
  // (group 2 of a search), "" when the text does not match.
  static std::string extractFunctionName(const std::string& text);
  // The text with the function name replaced where the rule finds it; unchanged when the text
  // names no function.
  static std::string updateFunctionName(const std::string& text, const std::string& newName);
  // Keeps "_" and ASCII letters and digits, drops every other byte.
  static std::string NormalizedName(const std::string& name);

  // Questions about argument `index` (from 1) of a prototype text, asked of the host's
  // step-function scripts; each writes its answer to `out`.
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

  // ---- Names of the legacy function-prototype control object (legacy/LegacyNames.cpp)
  // The legacy step prototype of the model of `modelHandle`; a script error raises.
  static void getPrototypefromLegacy(double modelHandle, std::string& prototype);
  // The legacy initializer name as the script returns it; the script's error is returned, not
  // raised.
  static std::optional<vn::Diagnostic> getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                       qvArray* result);
  // ---- end of the legacy names
};

}  // namespace codemapping_cpp
