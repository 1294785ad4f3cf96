#pragma once

#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

class VNRootBD;

namespace vnBlockDiagramSet {

// The model a script value names: a numeric model handle. Anything else gives nullptr.
VANTOR_API VNRootBD* qvArrayToBlockDiagram(const qvArray& value);

}  // namespace vnBlockDiagramSet
