#include "sync/SyncSupport.hpp"

#include <vantor/codespecifications.hpp>
#include <vantor/functions.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp::SyncSupport {

VNBlock* blockOfModel(const CppModelMapping& mapping, double blockHandle) {
  VNBlock* block = Handle2Block(blockHandle);
  const VNRootBD* model = mapping.getModel();
  return block && model && &block->getRootBD() == model ? block : nullptr;
}

RootPort rootPortOf(const VNBlock& block) {
  if (!block.isRootLevel()) return RootPort::None;
  switch (block.getType()) {
    case VN_BLOCK_INPORT:
      return IsGrRootInportFcnCall(&block) ? RootPort::FunctionCall : RootPort::Inport;
    case VN_BLOCK_OUTPORT:
      return RootPort::Outport;
    default:
      return RootPort::None;
  }
}

bool definesOrCallsFunction(const VNBlock& block) {
  switch (block.getType()) {
    case VN_BLOCK_SUBSYSTEM:
      return SubsystemBlock::GetIsVantorFunctionBlock(&block) &&
             MappingServicesUtil::isValidVantorFcnBlk(&block);
    case VN_BLOCK_FUNCTION_CALLER:
      return MappingServicesUtil::isValidFcnCallerBlk(&block);
    default:
      return false;
  }
}

std::u16string blockPath(const VNBlock& block) { return block.getFormattedPath(); }

std::u16string functionName(const VNBlock& block) {
  return vn::utf8ToUtf16(GraphicalClasses::getFunctionName(&block));
}

}  // namespace codemapping_cpp::SyncSupport
