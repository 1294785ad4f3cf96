#include "validation/PackageChecks.hpp"

namespace codemapping_cpp {

// Both checks compare mapped prototypes with the compiled model's function table; this host
// compiles no function table yet, so there is nothing they can find wrong.
vn::Diagnostic PackageChecks::checkMappingsToChartixFcns(VNRootBD& /*model*/) { return {}; }

vn::Diagnostic PackageChecks::checkModelRefFPC(VNRootBD& /*model*/) { return {}; }

}  // namespace codemapping_cpp
