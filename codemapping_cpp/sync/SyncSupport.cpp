/*
 * Resolves a block handle within one mapping's model and gives the path text that events carry.
 */
#include "sync/SyncSupport.hpp"

#include <vantor/functions.hpp>
#include <vantor/model.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp::SyncSupport {

VNBlock* blockOfModel(const CppModelMapping& mapping, double blockHandle) {
  VNBlock* block = Handle2Block(blockHandle);
  const VNRootBD* model = mapping.getModel();
  // Both null tests must come before getRootBD; models are compared by address, not by name.
  return block && model && &block->getRootBD() == model ? block : nullptr;
}

std::u16string blockPath(const VNBlock& block) { return block.getFormattedPath(); }

}  // namespace codemapping_cpp::SyncSupport
