#pragma once

#include "vantor/export.hpp"

class VNCompBD;
class vnChecksumInfoRec;

namespace vn {

// Adds the structural checksum items of a compiled model's mappings to `record`. Each active
// mapping of the model, in key order, adds its own items through its hook
// (ModelMapping::AddToMdlStructuralChecksum); right after them the texts the hook offered are
// added, in the order offered, each as an 8-bit item of description 215 for `compiled`.
VANTOR_API void computeStructuralChecksum(const VNCompBD& compiled, vnChecksumInfoRec& record);

}  // namespace vn
