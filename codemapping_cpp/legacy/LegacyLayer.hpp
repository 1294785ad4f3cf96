/*
 * Implements the LegacyHooks interface with overrides that hold no data, so one shared instance
 * can serve every mapping and callers need only know the interface.
 */
#pragma once

#include "mapping/LegacyHooks.hpp"

namespace codemapping_cpp {

// The legacy layer's work that mapping classes reach through HigherLayers.
class LegacyLayer final : public LegacyHooks {
 public:
  // The one instance, installed when the library initialises.
  static LegacyLayer& instance();

  std::u16string populateStepPrototypeFromFPC(const CppModelMapping& mapping) override;
  // Reads as empty on a script error, whereas the step prototype above raises it.
  std::u16string populateInitializeNameFromFPC(const CppModelMapping& mapping) override;
  void getPrototypefromLegacy(double modelHandle, std::string& prototype) override;
  // Hands the script's error back instead of raising it, and accepts a null `result`.
  std::optional<vn::Diagnostic> getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                qvArray* result) override;
  // Works through the class reference and the output list, whose listeners may delete `mapping`
  // before this returns.
  void migrateAndDeleteFPC(CppModelMapping& mapping) override;
  void deleteFPC(CppModelMapping& mapping) override;
  void populateFPCData(CppModelMapping& mapping) override;
  void populateArgSpecData(CppModelMapping& mapping) override;
  void updateFPCMapping(CppModelMapping& mapping, VNBlock* port,
                        const std::string& action) override;
  void validateFPC(CppModelMapping& mapping, const std::string& mode) override;
};

}  // namespace codemapping_cpp
