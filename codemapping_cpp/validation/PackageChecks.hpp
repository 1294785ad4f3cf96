#pragma once

#include <vantor/diagnostic.hpp>

class VNRootBD;

namespace codemapping_cpp {

// The checks behind the package functions of the same names.
class PackageChecks {
 public:
  static vn::Diagnostic checkMappingsToChartixFcns(VNRootBD& model);
  static vn::Diagnostic checkModelRefFPC(VNRootBD& model);
};

}  // namespace codemapping_cpp
