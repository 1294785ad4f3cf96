// Single blocks added to and removed from the model. The host's per-block table is the index
// from a block to its mapping: a list's mapping of a block is the one attached to the block, as
// the table deletes a mapping that its block no longer holds and a deleted mapping leaves its
// lists. (One that code takes out of the table by hand is its own, and is not looked for.)
#include <memory>

#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>

#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

using SyncSupport::RootPort;

template <class B, class M>
B* attachedMapping(const M& mapping, const VNBlock& block) {
  return dynamic_cast<B*>(mapping.getMappingManager()->getActiveBlockMapping(&block, M::getKey()));
}

// A port list and the events of its additions and removals.
template <class B>
struct PortList {
  ReferringList<B>& list;
  const std::string& added;
  const std::string& deleted;
};

template <class B, class M>
PortList<B> portListOf(M& mapping, RootPort port) {
  switch (port) {
    case RootPort::FunctionCall:
      return {mapping.getFcnCallsVecMutable(), M::EPFMappingEntityAddedMsg,
              M::EPFMappingEntityDeletedMsg};
    case RootPort::Inport:
      return {mapping.getInportVecMutable(), M::inportMappingEntityAddedMsg,
              M::inportMappingEntityDeletedMsg};
    default:
      return {mapping.getOutportVecMutable(), M::outportMappingEntityAddedMsg,
              M::outportMappingEntityDeletedMsg};
  }
}

// A mapping attached to the block for the kind it had before leaves the port list that holds
// it as on a removal of the block, so that the list of its new kind gets a mapping of the right
// class.
template <class B, class M>
void removeFormerKind(M& mapping, VNBlock& block) {
  B* attached = attachedMapping<B>(mapping, block);
  if (!attached || M::fitsBlockKind(*attached, block)) return;
  for (RootPort former : {RootPort::FunctionCall, RootPort::Inport, RootPort::Outport}) {
    const PortList<B> port = portListOf<B>(mapping, former);
    if (!port.list.contains(attached)) continue;
    SyncSupport::removeAnnounced(mapping, port.list, attached, port.deleted,
                                 SyncSupport::blockPath(block));
    return;
  }
}

// Lists the block's mapping, attaching one first if it has none; only a new one gets its
// defaults, as an attached one holds settings already.
template <class B, class M>
void mapRootPort(M& mapping, VNBlock& block, RootPort port) {
  removeFormerKind<B>(mapping, block);
  bool created = false;
  B* obtained = mapping.createOrGetBlockMapping(&block, created);
  const PortList<B> list = portListOf<B>(mapping, port);
  if (!obtained || list.list.contains(obtained)) return;
  if (created) obtained->mapDefault();
  list.list.append(obtained);
  MappingUtils::fireEvent(&mapping, list.added, SyncSupport::blockPath(block), true, nullptr);
}

template <class B, class M>
void unmapFromList(M& mapping, VNBlock& block, const PortList<B>& port) {
  B* attached = attachedMapping<B>(mapping, block);
  if (!attached || !port.list.contains(attached)) return;
  SyncSupport::removeAnnounced(mapping, port.list, attached, port.deleted,
                               SyncSupport::blockPath(block));
}

template <class M, class F>
void mapFunction(M& mapping, VNBlock& block) {
  OwningList<F>& functions = mapping.getVnFcnsVecMutable();
  if (mapping.findIndexofMappingAssociatedWithBlock(functions, &block, true) != 0) return;
  // Not listed: the mapping is a new one, the caller's.
  std::unique_ptr<F> made(mapping.createOrGetFunctionMappingFromBlock(&block));
  const std::u16string name = SyncSupport::functionName(block);
  if (!mapping.copyMappingIfBlockPathMatches(functions, &block, made.get())) {
    made->mapDefault();
    functions.append(std::move(made));
  }
  MappingUtils::fireEvent(&mapping, M::EPFMappingEntityAddedMsg, name, true, nullptr);
}

template <class M, class F>
void unmapFunction(M& mapping, VNBlock& block) {
  OwningList<F>& functions = mapping.getVnFcnsVecMutable();
  const std::size_t position =
      mapping.findIndexofMappingAssociatedWithBlock(functions, &block, false);
  if (position == 0) return;
  SyncSupport::removeAnnounced(mapping, functions, functions.at(position - 1),
                               M::EPFMappingEntityDeletedMsg, SyncSupport::functionName(block));
}

}  // namespace

template <class B, class M, class F>
void mapBlock(M* mapping, double blockHandle) {
  VNBlock* block = mapping ? SyncSupport::blockOfModel(*mapping, blockHandle) : nullptr;
  if (!block) return;
  switch (const RootPort port = SyncSupport::rootPortOf(*block)) {
    case RootPort::FunctionCall:
      mapRootPort<B>(*mapping, *block, port);
      return;
    case RootPort::Inport:
    case RootPort::Outport:
      mapIOBlock<B, M>(mapping, blockHandle);
      return;
    case RootPort::None:
      // A function block or caller the host accepts, anywhere in the model, as the host
      // answers whether a function's mapping may go.
      if (block->definesOrCallsFunction()) mapFunction<M, F>(*mapping, *block);
      return;
  }
}

template <class B, class M>
void mapIOBlock(M* mapping, double blockHandle) {
  VNBlock* block = mapping ? SyncSupport::blockOfModel(*mapping, blockHandle) : nullptr;
  if (!block) return;
  const RootPort port = SyncSupport::rootPortOf(*block);
  if (port == RootPort::Inport || port == RootPort::Outport) mapRootPort<B>(*mapping, *block, port);
}

template <class B, class M, class F>
void unmapBlock(M* mapping, double blockHandle) {
  VNBlock* block = mapping ? SyncSupport::blockOfModel(*mapping, blockHandle) : nullptr;
  if (!block) return;
  switch (block->getType()) {
    case VN_BLOCK_INPORT: {
      // Whatever kind it has now, a listed function-call mapping goes with its own event.
      const PortList<B> fcnCalls = portListOf<B>(*mapping, RootPort::FunctionCall);
      if (block->isRootLevel() && fcnCalls.list.contains(attachedMapping<B>(*mapping, *block)))
        unmapFromList(*mapping, *block, fcnCalls);
      else
        unmapIOBlock<B, M>(mapping, blockHandle);
      return;
    }
    case VN_BLOCK_OUTPORT:
      unmapIOBlock<B, M>(mapping, blockHandle);
      return;
    case VN_BLOCK_SUBSYSTEM:
    case VN_BLOCK_FUNCTION_CALLER:
      // The function is the host's to keep: the block's own kind does not decide.
      unmapFunction<M, F>(*mapping, *block);
      return;
    default:
      if (block->isDataTransferCapable())
        unmapFromList<B>(*mapping, *block,
                         {mapping->getRTBVecMutable(), M::EPFMappingEntityAddedMsg,
                          M::EPFMappingEntityDeletedMsg});
      return;
  }
}

template <class B, class M>
void unmapIOBlock(M* mapping, double blockHandle) {
  VNBlock* block = mapping ? SyncSupport::blockOfModel(*mapping, blockHandle) : nullptr;
  if (!block || !block->isRootLevel()) return;
  if (block->getType() == VN_BLOCK_INPORT)
    unmapFromList(*mapping, *block, portListOf<B>(*mapping, RootPort::Inport));
  else if (block->getType() == VN_BLOCK_OUTPORT)
    unmapFromList(*mapping, *block, portListOf<B>(*mapping, RootPort::Outport));
}

template void mapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(CppModelMapping*,
                                                                             double);
template void mapIOBlock<BlockMapping, CppModelMapping>(CppModelMapping*, double);
template void unmapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(CppModelMapping*,
                                                                               double);
template void unmapIOBlock<BlockMapping, CppModelMapping>(CppModelMapping*, double);

}  // namespace codemapping_cpp::MappingServices
