// The function pass: one mapping per function that the model's function blocks define and its
// callers call.
#include <memory>
#include <unordered_set>
#include <vector>

#include <vantor/model.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

// Whether the pass would change the list: the names the blocks carry, in the order first met,
// are not those of the list's entries in their order.
template <class F>
bool listWouldChange(const OwningList<F>& list, const std::vector<VNBlock*>& blocks) {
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
  DefaultPrototypes askedWhenNeeded;
  return VnFcnAndCallerHelper<F>(mapping, selector, detectOnly,
                                 FunctionBlocksAndCallers::of(*model), askedWhenNeeded);
}

template <class F, class M>
bool VnFcnAndCallerHelper(M* mapping, int selector, bool detectOnly,
                          const FunctionBlocksAndCallers& noted, DefaultPrototypes& prototypes) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  // The host's records of function blocks and callers are both empty: nothing to do.
  if (!model || !model->definesOrCallsFunctions()) return false;
  const std::vector<VNBlock*> blocks = noted.standsFor(*model)
                                           ? noted.inOrder(selector)
                                           : FunctionBlocksAndCallers::of(*model).inOrder(selector);
  OwningList<F>& functions = mapping->getVnFcnsVecMutable();
  if (detectOnly) return listWouldChange(functions, blocks);
  KeptFunctions<F> kept;
  kept.reserve(blocks.size());
  // A script that answers a default prototype may delete the model mapping: the pass stops.
  const vn::mi::WeakRef<M> alive(mapping);
  for (VNBlock* block : blocks)
    if (alive)
      updateFcnCallerMappingVectorForBlock<M, F>(mapping, kept, functions, block, prototypes);
  if (alive) kept.commitTo(functions);
  return false;
}

template <class M, class F>
void updateFcnCallerMappingVectorForBlock(M* mapping, KeptFunctions<F>& kept,
                                          const OwningList<F>& existing, VNBlock* block) {
  DefaultPrototypes askedWhenNeeded;
  updateFcnCallerMappingVectorForBlock<M, F>(mapping, kept, existing, block, askedWhenNeeded);
}

template <class M, class F>
void updateFcnCallerMappingVectorForBlock(M* mapping, KeptFunctions<F>& kept,
                                          const OwningList<F>& existing, VNBlock* block,
                                          DefaultPrototypes& prototypes) {
  const std::u16string& name = SyncSupport::functionName(*block);
  vn::mi::WeakRef<F>& entry = kept.entryOf(name);
  F* found = entry.get();
  const bool alreadyKept = found;
  if (!found) found = existing.findByName(name);
  std::unique_ptr<FunctionPrototype> prototype;
  if (found && found->needsDefaultPrototype()) {
    const vn::mi::WeakRef<F> stays(found);
    prototype = prototypes.take(block);
    // The script that answered may have deleted the mapping: a new one takes its place.
    found = stays.get();
    if (found) found->setMappedTo(prototype.release());
  }
  if (found) {
    if (!alreadyKept) kept.keep(found, entry);
    return;
  }
  // Neither kept nor listed: the mapping is a new one, the pass's until it commits.
  const vn::mi::WeakRef<M> alive(mapping);
  if (!prototype) prototype = prototypes.take(block);
  if (!alive) return;
  std::unique_ptr<F> made(
      CppModelMappingFactory().makeVantorFunction(mapping, block, std::move(prototype)));
  made->mapDefault();
  kept.keepMade(std::move(made), entry);
}

template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(CppModelMapping*, int,
                                                                           bool);
template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(
    CppModelMapping*, int, bool, const FunctionBlocksAndCallers&, DefaultPrototypes&);
template void updateFcnCallerMappingVectorForBlock<CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, KeptFunctions<VantorFunctionMapping>&,
    const OwningList<VantorFunctionMapping>&, VNBlock*);
template void updateFcnCallerMappingVectorForBlock<CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, KeptFunctions<VantorFunctionMapping>&,
    const OwningList<VantorFunctionMapping>&, VNBlock*, DefaultPrototypes&);

}  // namespace codemapping_cpp::MappingServices
