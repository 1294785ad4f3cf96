// The function pass: one mapping per function that the model's function blocks define and its
// callers call.
#include <memory>
#include <unordered_set>
#include <vector>

#include <vantor/model.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

// Whether the pass would change the list: the names the blocks carry, in the order first met,
// are not those of the list's entries in their order.
template <class F>
bool listWouldChange(const MappingList<F>& list, const std::vector<VNBlock*>& blocks) {
  std::unordered_set<std::u16string> met;
  std::size_t position = 0;
  for (const VNBlock* block : blocks) {
    const std::u16string& name = SyncSupport::functionName(*block);
    if (!met.insert(name).second) continue;
    const F* listed = list.at(position++);
    if (!listed || listed->getVantorEntryPointFunctionName() != name) return true;
  }
  return position != list.size();
}

}  // namespace

template <class F, class M>
bool VnFcnAndCallerHelper(M* mapping, int selector, bool detectOnly) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!model) return false;
  return VnFcnAndCallerHelper<F>(mapping, selector, detectOnly,
                                 FunctionBlocksAndCallers::of(*model));
}

template <class F, class M>
bool VnFcnAndCallerHelper(M* mapping, int selector, bool detectOnly,
                          const FunctionBlocksAndCallers& noted) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  // The host's records of function blocks and callers are both empty: nothing to do.
  if (!model || !model->definesOrCallsFunctions()) return false;
  const std::vector<VNBlock*> blocks =
      (noted.standsFor(*model) ? noted : FunctionBlocksAndCallers::of(*model)).inOrder(selector);
  MappingList<F>& functions = mapping->getVnFcnsVecMutable();
  if (detectOnly) return listWouldChange(functions, blocks);
  KeptFunctions<F> kept;
  for (VNBlock* block : blocks)
    updateFcnCallerMappingVectorForBlock<M, F>(mapping, kept, functions, block);
  kept.commitTo(functions);
  return false;
}

template <class M, class F>
void updateFcnCallerMappingVectorForBlock(M* mapping, KeptFunctions<F>& kept,
                                          const MappingList<F>& existing, VNBlock* block) {
  const std::u16string& name = SyncSupport::functionName(*block);
  if (F* keptOne = kept.find(name)) {
    keptOne->remapIfEmpty(block);
    return;
  }
  if (F* listed = existing.findByName(name)) {
    listed->remapIfEmpty(block);
    kept.keep(listed);
    return;
  }
  // Neither kept nor listed: the mapping is a new one, the pass's until it commits.
  std::unique_ptr<F> made(mapping->createOrGetFunctionMappingFromBlock(block));
  made->mapDefault();
  kept.keepMade(std::move(made));
}

template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(CppModelMapping*, int,
                                                                           bool);
template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(
    CppModelMapping*, int, bool, const FunctionBlocksAndCallers&);
template void updateFcnCallerMappingVectorForBlock<CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, KeptFunctions<VantorFunctionMapping>&,
    const MappingList<VantorFunctionMapping>&, VNBlock*);

}  // namespace codemapping_cpp::MappingServices
