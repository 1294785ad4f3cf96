#pragma once

#include <optional>
#include <string>

#include <vantor/diagnostic.hpp>
#include <vantor/qvarray.hpp>

namespace codemapping_cpp {

class CppModelMapping;

// Names that entry points created while a legacy function-prototype control object is still
// attached to the model read from that object.
class LegacyNames {
 public:
  // The legacy step prototype of the model of `modelHandle`; a script error raises.
  static void getPrototypefromLegacy(double modelHandle, std::string& prototype);
  // The legacy initializer name as the script returns it; the script's error is returned, not
  // raised.
  static std::optional<vn::Diagnostic> getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                       qvArray* result);
  // The names read for the mapping's model while its step-function prototype control setting
  // is on; empty otherwise. The step prototype raises a script error, the initializer name
  // reads as empty on one.
  static std::u16string populateStepPrototypeFromFPC(const CppModelMapping& mapping);
  static std::u16string populateInitializeNameFromFPC(const CppModelMapping& mapping);
};

}  // namespace codemapping_cpp
