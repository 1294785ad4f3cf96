// The whole-model pass over the root ports.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <vantor/blockmapping.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>

#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

using SyncSupport::RootPort;

// One port list while the pass walks the root graph: what it held, found by block (the first
// mapping of a block in list order wins), and what it keeps.
//
// A list that held nothing, as at the first sync of a model, takes each mapping the moment it
// is kept, while the mapping is at hand, rather than in a second round over them all; a raise
// part-way empties it again.
template <class B>
class PortListPass {
 public:
  // `ports`: how many ports of the list's kind the model has.
  PortListPass(ReferringList<B>& list, std::size_t ports)
      : list_(list), held_(list.entries()), listsAsItGoes_(held_.empty()) {
    if (listsAsItGoes_)
      list_.reserve(ports);
    else
      kept_.reserve(ports);
  }
  PortListPass(const PortListPass&) = delete;
  PortListPass& operator=(const PortListPass&) = delete;
  ~PortListPass() {
    if (listsAsItGoes_ && !committed_) list_.clear(Dropped::Released);
  }

  // The list's mapping of the block, or null. While the blocks come in the order the list holds
  // them, as after the last pass, each costs one comparison; the first one out of that order
  // indexes the list.
  B* listed(const VNBlock* block) {
    if (!indexed_) {
      if (next_ < held_.size() && held_[next_]->getBlock() == block) return held_[next_++];
      index();
    }
    if (byBlock_.empty()) return nullptr;
    const auto found = byBlock_.find(block);
    return found == byBlock_.end() ? nullptr : found->second;
  }
  // A hint for a mapping about to be kept by a list that takes them as the pass goes.
  [[gnu::always_inline]] void prefetchPlaceOf(const B* mapping) const {
    if (listsAsItGoes_) list_.prefetchPlaceOf(mapping);
  }
  void keep(B* mapping) {
    if (listsAsItGoes_)
      list_.append(mapping);
    else
      kept_.push_back(mapping);
  }

  // The list holds what was kept, in the order kept. What it held besides stays with the block
  // it is attached to; one attached to no block is left to the scripting side.
  void commit() {
    committed_ = true;
    if (listsAsItGoes_) return;
    const std::vector<B*> unattached = heldAttachedToNoBlock();
    list_.rebuild(kept_, Dropped::Released);
    for (B* entry : unattached) vn::mi::releaseToM(entry);
  }

 private:
  // The entries met in order had their blocks: only the others are looked at.
  std::vector<B*> heldAttachedToNoBlock() const {
    std::vector<B*> unattached;
    for (std::size_t i = indexed_ ? 0 : next_; i < held_.size(); ++i)
      if (!held_[i]->getBlock() && held_[i]->owner() != vn::mi::Owner::Cpp)
        unattached.push_back(held_[i]);
    return unattached;
  }

  void index() {
    indexed_ = true;
    byBlock_.reserve(held_.size());
    for (B* entry : held_) byBlock_.emplace(entry->getBlock(), entry);
  }

  ReferringList<B>& list_;
  std::vector<B*> held_;
  std::size_t next_ = 0;
  bool indexed_ = false;
  std::unordered_map<const VNBlock*, B*> byBlock_;
  std::vector<B*> kept_;
  const bool listsAsItGoes_;
  bool committed_ = false;
};

// The three port lists of one pass, and the mappings of a former kind that the pass takes from
// their blocks: they stay alive, and listed, until the lists are rebuilt.
template <class B, class M>
class RootPortPass {
 public:
  RootPortPass(M& mapping, const RootPorts& ports)
      : mapping_(mapping),
        inports_(mapping.getInportVecMutable(), ports.count(RootPort::Inport)),
        outports_(mapping.getOutportVecMutable(), ports.count(RootPort::Outport)),
        fcnCalls_(mapping.getFcnCallsVecMutable(), ports.count(RootPort::FunctionCall)),
        blocksHoldMappings_(mapping.getMappingManager()->blockMappingCount() != 0) {
    // Every port may get a mapping of its own: the host's table takes them without growing.
    mapping.getMappingManager()->reserveBlockMappings(M::getKey(), ports.inOrder().size());
  }

  void visit(const RootPorts::Port& port) {
    PortListPass<B>& pass = passOf(port.kind);
    VNBlock& block = *port.block;
    B* listed = pass.listed(&block);
    pass.keep(listed && M::fitsBlockKind(*listed, block) ? listed : attachedOrMade(block, pass));
  }

  void commit() {
    for (PortListPass<B>* pass : {&inports_, &outports_, &fcnCalls_}) pass->commit();
    formerKinds_.clear();
  }

 private:
  PortListPass<B>& passOf(RootPort port) {
    switch (port) {
      case RootPort::FunctionCall:
        return fcnCalls_;
      case RootPort::Inport:
        return inports_;
      default:
        return outports_;
    }
  }

  // The mapping attached to the block keeps its settings; a new one gets its defaults.
  B* attachedOrMade(VNBlock& block, const PortListPass<B>& pass) {
    vn::MappingManager& manager = *mapping_.getMappingManager();
    // In a model whose blocks held no mapping when the pass began (its first), none is looked
    // for: the pass attaches mappings only to blocks it has passed.
    mds::BlockMapping* held =
        blocksHoldMappings_ ? manager.getActiveBlockMapping(&block, M::getKey()) : nullptr;
    auto* attached = dynamic_cast<B*>(held);
    if (attached && M::fitsBlockKind(*attached, block)) return attached;
    if (held) formerKinds_.push_back(manager.removeBlockMapping(held));
    auto prepared = mapping_.prepareBlockMapping(&block);
    pass.prefetchPlaceOf(prepared.get());  // while the host enters it and it gets its defaults
    B* made = mapping_.registerBlockMapping(&block, std::move(prepared));
    made->mapDefault();
    return made;
  }

  M& mapping_;
  PortListPass<B> inports_;
  PortListPass<B> outports_;
  PortListPass<B> fcnCalls_;
  const bool blocksHoldMappings_;
  std::vector<std::unique_ptr<mds::BlockMapping>> formerKinds_;
};

}  // namespace

template <class B, class M, class F>
void runRootPortPass(M* mapping, const RootPorts& noted) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!model) return;
  // Events before the pass (the legacy object's, the initialize entry's) may have changed the
  // model since the walk: then it is walked again.
  std::optional<RootPorts> walkedAgain;
  if (!noted.standsFor(*model)) walkedAgain = RootPorts::of(*model);
  const RootPorts& ports = walkedAgain ? *walkedAgain : noted;
  RootPortPass<B, M> pass(*mapping, ports);
  // A port's mapping is made from the block's kind, and whether it emits function calls.
  visitPrefetched(
      ports.inOrder(), SyncSupport::kFetchAhead,
      [](const RootPorts::Port& port) {
        prefetch(port.block->spec().type);
        prefetch(port.block->spec().outputFunctionCall);
      },
      [&pass](const RootPorts::Port& port) { pass.visit(port); });
  pass.commit();
  createInitializeFunctionIfMissing<F, M>(mapping);
}

template void runRootPortPass<BlockMapping, CppModelMapping, EntryPointMapping>(CppModelMapping*,
                                                                                const RootPorts&);

}  // namespace codemapping_cpp::MappingServices
