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
  return model->countBlocksWithFunction(functionName) == (blockUsesIt ? 1u : 0u);
}

void MappingServicesUtil::getBlocksAssociatedWithFunctionName(const std::string& functionName,
                                                              const VNRootBD* root,
                                                              std::vector<VNBlock*>& blocks) {
  if (!root) return;
  for (VNBlock* block : root->blocksWithFunction(vn::utf8ToUtf16(functionName)))
    blocks.push_back(block);
}

bool MappingServicesUtil::isValidVantorFcnBlk(const VNBlock* block) {
  return SubsystemBlock::GetIsVantorFunctionBlock(block) && !block->getFunctionName().empty();
}

bool MappingServicesUtil::isValidFcnCallerBlk(const VNBlock* block) {
  return block && block->getType() == VN_BLOCK_FUNCTION_CALLER && !block->getFunctionName().empty();
}
