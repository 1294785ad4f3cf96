#pragma once

#include <string>

#include <vantor/package.hpp>
#include <vantor/tessalmapping_core.hpp>

#include "host/PackageNames.hpp"

namespace codemapping_cpp {

// Tells the host's class system what the package "Vantor.CppModelMapping" holds.
class COSPkgInfo : public obex::COSPackageInfo {
 public:
  ~COSPkgInfo() override = default;
  std::string getName() const override { return std::string(kPackageName); }
  void populate(obex::COSPackage& package) override;
  bool isDestructible() const override { return true; }
  int getPackageFlags() const override { return 0; }
};

// The registered enumeration types, kept for termination.
tessalmapping_core::EnumTypeList& mutableRegisteredEnumTypes();

}  // namespace codemapping_cpp
