#pragma once

#include <optional>
#include <string>

#include <vantor/diagnostic.hpp>
#include <vantor/qvarray.hpp>

class VNBlock;

namespace codemapping_cpp {

class CppModelMapping;

// What mapping/ asks of the legacy layer (legacy/), which implements it and installs it through
// HigherLayers. Each member does the work of the member of the same name of CppModelMapping or
// MappingUtils.
class LegacyHooks {
 public:
  virtual std::u16string populateStepPrototypeFromFPC(const CppModelMapping& mapping) = 0;
  virtual std::u16string populateInitializeNameFromFPC(const CppModelMapping& mapping) = 0;
  virtual void getPrototypefromLegacy(double modelHandle, std::string& prototype) = 0;
  virtual std::optional<vn::Diagnostic> getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                        qvArray* result) = 0;
  virtual void migrateAndDeleteFPC(CppModelMapping& mapping) = 0;
  virtual void deleteFPC(CppModelMapping& mapping) = 0;
  virtual void populateFPCData(CppModelMapping& mapping) = 0;
  virtual void populateArgSpecData(CppModelMapping& mapping) = 0;
  virtual void updateFPCMapping(CppModelMapping& mapping, VNBlock* port,
                                const std::string& action) = 0;
  virtual void validateFPC(CppModelMapping& mapping, const std::string& mode) = 0;

 protected:
  ~LegacyHooks() = default;
};

}  // namespace codemapping_cpp
