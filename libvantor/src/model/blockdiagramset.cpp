/*
 * Looks up a block diagram by a scalar double handle; other values give null.
 */
#include "vantor/blockdiagramset.hpp"

#include "vantor/model.hpp"

namespace vnBlockDiagramSet {

VNRootBD* qvArrayToBlockDiagram(const qvArray& value) {
  if (value.type() != qvArray::Type::Double || value.numel() != 1) return nullptr;
  return Handle2RootBD(value.toDouble());
}

}  // namespace vnBlockDiagramSet
