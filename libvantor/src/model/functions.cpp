/*
 * Answers questions about functions and the blocks that define or call them, and holds the C
 * implementations made for functions. The mapping helpers rely on the model's index of function
 * names instead of walking its blocks. An implementation lives in its registry until its last
 * referrer leaves through release, which runs the erase action that make installed.
 */
#include "vantor/functions.hpp"

#include "vantor/codespecifications.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace GraphicalClasses {

std::string getFunctionName(const VNBlock* block) {
  return block ? vn::utf16ToUtf8(block->getFunctionName()) : std::string();
}

}  // namespace GraphicalClasses

namespace SubsystemBlock {

bool GetIsVantorFunctionBlock(const VNBlock* block) { return block && block->isVantorFunction(); }

}  // namespace SubsystemBlock

bool IsGrRootInportFcnCall(const VNBlock* block) {
  return block && block->isRootFunctionCallInport();
}

bool MappingServicesUtil::canFunctionMappingBeDeleted(const VNRootBD* model,
                                                      const std::u16string& functionName,
                                                      const VNBlock* block) {
  if (!model || functionName.empty()) return true;
  // No block but `block` may define or call the function: counted, not searched.
  const bool blockUsesIt = block && &block->getRootBD() == model &&
                           block->definesOrCallsFunction() &&
                           block->getFunctionName() == functionName;
  // `block` is the one user that may remain. If it is the sole caller, the count is 1 and 1 is
  // expected, so the mapping may go; a second caller makes the count 2 and the mapping stays. A
  // null block expects 0.
  return model->countBlocksWithFunction(functionName) == (blockUsesIt ? 1u : 0u);
}

void MappingServicesUtil::getBlocksAssociatedWithFunctionName(const std::string& functionName,
                                                              const VNRootBD* root,
                                                              std::vector<VNBlock*>& blocks) {
  if (!root) return;
  // Results are appended: what `blocks` already holds stays in front.
  for (VNBlock* block : root->blocksWithFunction(vn::utf8ToUtf16(functionName)))
    blocks.push_back(block);
}

bool MappingServicesUtil::isValidVantorFcnBlk(const VNBlock* block) {
  return SubsystemBlock::GetIsVantorFunctionBlock(block) && !block->getFunctionName().empty();
}

bool MappingServicesUtil::isValidFcnCallerBlk(const VNBlock* block) {
  return block && block->getType() == VN_BLOCK_FUNCTION_CALLER && !block->getFunctionName().empty();
}

namespace GXL_CORE {

void ImplementationCOSI::release(const void* referrer) {
  // A referrer that was not registered ends here, even when the set is already empty, so the
  // action runs just for the call that removes the last one.
  if (!referrers_.erase(referrer) || !referrers_.empty() || !onLastRelease_) return;
  // The action may delete the implementation and with it this object: it runs from a local.
  const std::function<void()> action = std::move(onLastRelease_);
  action();
}

CImplementation& CImplementationRegistry::make(std::string functionName, std::string prototype) {
  auto made = std::make_unique<CImplementation>(std::move(functionName), std::move(prototype));
  CImplementation& implementation = *made;
  // The reference was taken before this move and stays valid, because the object keeps its heap
  // address, which is also the key.
  owned_.emplace(&implementation, std::move(made));
  implementation.getCOSI().onLastRelease(
      [this, &implementation] { owned_.erase(&implementation); });
  return implementation;
}

bool CImplementationRegistry::owns(const Implementation* implementation) const {
  return owned_.contains(implementation);
}

}  // namespace GXL_CORE
