// The model mapping's registry of block mappings, its function map and the emptying of its
// lists.
#include <memory>
#include <unordered_set>
#include <vector>

#include <vantor/blockmapping.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/functiondeployment.hpp>
#include <vantor/functions.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/BlockFcnMapping.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

constexpr std::int32_t kFurtherRelevantBlockType = 149;

// The deployment may be absent, and the mapping is then returned without that set-up. The block is
// passed in directly because prepareBlockMapping attaches it to the mapping only later.
BlockFcnMapping* newFunctionCallMapping(VNBlock& block) {
  auto* mapping = new BlockFcnMapping();
  if (vn::FunctionDeployment* deployment = mapping->getFunctionDeployment())
    deployment->initFcnCallFunction(block);
  return mapping;
}

// The choice of class must match fitsBlockKind. If the two disagreed, createOrGetBlockMapping
// would reject the mapping it had just made and build another on each call.
BlockMapping* newBlockMapping(VNBlock& block) {
  switch (block.getType()) {
    case VN_BLOCK_OUTPORT:
      return new MessagePortMapping<Outport>();
    case VN_BLOCK_INPORT:
      // A root function-call inport also has the inport type, so it has to be picked out before
      // the plain inport case.
      if (block.isRootFunctionCallInport()) return newFunctionCallMapping(block);
      return new MessagePortMapping<Inport>();
    default:
      return nullptr;
  }
}

std::u16string functionNameOf(const VNBlock* block) {
  return vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block));
}

// Empties the list front to back: each entry leaves it, then `event` fires once for it; once all
// have fired, the entries are destroyed, last first (unless a listener destroyed one already). A
// listener that empties the list again meets only the entries still listed; what listeners list
// meanwhile goes too, without an event, so that the list ends empty.
void destroyAfterFiring(const CppModelMapping& mapping, CppModelMapping::BlockMappingList& list,
                        const std::string& event, bool fireOnEntries) {
  std::vector<vn::mi::WeakRef<BlockMapping>> taken;
  taken.reserve(list.size());
  for (const vn::mi::WeakRef<BlockMapping>& entry : list.snapshot()) {
    if (!entry || !list.contains(entry.get())) continue;
    list.release(entry.get());
    taken.push_back(entry);
    MappingUtils::fireEvent(
        fireOnEntries ? static_cast<const vn::mi::Handle*>(entry.get()) : &mapping, event);
  }
  for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry)
    if (BlockMapping* left = entry->get()) left->destroy();
  list.clear(Dropped::Destroyed);
}

// An entry announced to listeners, unless one of them took it out of its list (a script that
// still refers to it keeps it, unlisted) or deleted it.
template <class T, class Ownership>
T* stillListed(const MappingList<T, Ownership>& list, const vn::mi::WeakRef<T>& entry) {
  return entry && list.contains(entry.get()) ? entry.get() : nullptr;
}

}  // namespace

bool CppModelMapping::fitsBlockKind(const BlockMapping& mapping, const VNBlock& block) {
  using PortKind = BlockMapping::PortKind;
  switch (block.getType()) {
    case VN_BLOCK_OUTPORT:
      return mapping.portKind() == PortKind::Outport;
    case VN_BLOCK_INPORT:
      return mapping.portKind() ==
             (block.isRootFunctionCallInport() ? PortKind::FunctionCallInport : PortKind::Inport);
    default:
      return true;
  }
}

BlockMapping* CppModelMapping::createOrGetBlockMapping(VNBlock* block) {
  bool created = false;
  return createOrGetBlockMapping(block, created);
}

BlockMapping* CppModelMapping::createOrGetBlockMapping(VNBlock* block, bool& created) {
  // Reset first, so the caller need not initialise it. It stays false for a found mapping and also
  // when null is returned.
  created = false;
  vn::MappingManager* manager = getMappingManager();
  if (!block || !manager) return nullptr;
  // The lookup uses this mapping's key, and the cast turns a result of another class into null,
  // which is then handled like a block with no mapping.
  auto* existing = dynamic_cast<BlockMapping*>(manager->getActiveBlockMapping(block, getKey()));
  if (existing && fitsBlockKind(*existing, *block)) return existing;
  BlockMapping* made = makeBlockMapping(block);
  created = made != nullptr;
  return made;
}

BlockMapping* CppModelMapping::makeBlockMapping(VNBlock* block) {
  return registerBlockMapping(block, prepareBlockMapping(block));
}

// Gives null for a missing block or manager and for types other than inport and outport. Parent
// and block are set before registration, so the registry receives a mapping that already knows
// both. Until registerBlockMapping is called, the caller owns the result.
std::unique_ptr<BlockMapping> CppModelMapping::prepareBlockMapping(VNBlock* block) {
  if (!block || !getMappingManager()) return nullptr;
  std::unique_ptr<BlockMapping> made(newBlockMapping(*block));
  if (!made) return nullptr;
  made->setParentMapping(this);
  made->setBlock(block);
  return made;
}

BlockMapping* CppModelMapping::registerBlockMapping(VNBlock* block,
                                                    std::unique_ptr<BlockMapping> prepared) {
  if (!prepared) return nullptr;
  // Takes the block's entry: a mapping of its former kind has nothing to give the new one, and
  // goes, leaving the lists that held it.
  return BlockToTargetMapInfo::addMapping(block, std::move(prepared));
}

// Wider than the set of blocks that can get a block mapping: function callers and function-block
// subsystems are relevant here, yet makeBlockMapping returns null for them.
bool CppModelMapping::isRelevantBlockType(const VNBlock* block) {
  if (!block) return false;
  switch (block->getType()) {
    case VN_BLOCK_FUNCTION_CALLER:
    case kFurtherRelevantBlockType:
    case VN_BLOCK_INPORT:
    case VN_BLOCK_OUTPORT:
      return true;
    case VN_BLOCK_SUBSYSTEM:
      return SubsystemBlock::GetIsVantorFunctionBlock(block);
    default:
      return false;
  }
}

void CppModelMapping::addToFunctionMap(VNBlock* block, const std::u16string& name) {
  // emplace does not overwrite: after adding "f" and then "g" for the same block, the name is
  // still "f". To change a name, remove the block first. The parent subsystem map below follows
  // the same rule.
  functionMap_.emplace(block, name);
}

void CppModelMapping::removeFromFunctionMap(VNBlock* block) { functionMap_.erase(block); }

// An empty result means that the block is not in the map, or that it was added with an empty name.
std::u16string CppModelMapping::findFcnNameFromFunctionMap(VNBlock* block) const {
  const auto found = functionMap_.find(block);
  return found == functionMap_.end() ? std::u16string() : found->second;
}

void CppModelMapping::addBlockToParentSSMap(VNBlock* block, VNBlock* parent) {
  blockToParentSubsystem_.emplace(block, parent);
}

void CppModelMapping::removeFromBlockToParentSSMap(VNBlock* block) {
  blockToParentSubsystem_.erase(block);
}

// Null stands for a block that is not in the map, and equally for one added with a null parent.
VNBlock* CppModelMapping::findParentSSFromMap(VNBlock* block) const {
  const auto found = blockToParentSubsystem_.find(block);
  return found == blockToParentSubsystem_.end() ? nullptr : found->second;
}

// Matches by function name and not by the block itself, so a mapping is also found through another
// block that defines the same function.
VantorFunctionMapping* CppModelMapping::findMappingAssociatedWithBlock(
    const VantorFunctionList& list, const VNBlock* block) {
  return list.findByName(functionNameOf(block));
}

// Zero means either that no entry has the block's function name or that the entry may not be
// deleted. For an entry at position 3 the result is 3 if it can be deleted or `ignoreDeletability`
// is set, and otherwise 0.
std::size_t CppModelMapping::findIndexofMappingAssociatedWithBlock(const VantorFunctionList& list,
                                                                   VNBlock* block,
                                                                   bool ignoreDeletability) const {
  const std::u16string name = functionNameOf(block);
  const std::size_t position = list.position(list.findByName(name));
  if (position == 0 || ignoreDeletability) return position;
  return MappingServicesUtil::canFunctionMappingBeDeleted(getModel(), name, block) ? position : 0;
}

VantorFunctionMapping* CppModelMapping::addVantorFunctionMapping(const std::u16string& name,
                                                                 FunctionPrototype* prototype) {
  if (VantorFunctionMapping* found = vantorFcns_.findByName(name)) {
    found->setMappedTo(prototype);
    const vn::mi::WeakRef<VantorFunctionMapping> updated(found);
    MappingUtils::fireEvent(found, vnFcnMappingEntityUpdatedMsg);
    return stillListed(vantorFcns_, updated);
  }
  auto added = std::make_unique<VantorFunctionMapping>(name);
  added->setMappedTo(prototype);
  const vn::mi::WeakRef<VantorFunctionMapping> listed(added.get());
  vantorFcns_.append(std::move(added));
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, true, nullptr);
  return stillListed(vantorFcns_, listed);
}

void CppModelMapping::addVantorFunctionMappingCopy(VantorFunctionMapping* mapping) {
  const std::u16string name = mapping->getVantorEntryPointFunctionName();
  // An entry already listed under that name wins: nothing is copied and no event is fired.
  // Otherwise the list gets a copy of its own, and `mapping` remains with whoever holds it.
  if (vantorFcns_.findByName(name)) return;
  vantorFcns_.append(std::make_unique<VantorFunctionMapping>(*mapping));
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, true, nullptr);
}

void CppModelMapping::removeVantorFunctionMapping(const std::u16string& name) {
  VantorFunctionMapping* removed = vantorFcns_.findByName(name);
  if (!removed) return;
  // Out of the list before listeners run; a script that still refers to it keeps it.
  std::unique_ptr<VantorFunctionMapping> taken = vantorFcns_.takeOut(removed);
  MappingUtils::fireEvent(this, EPFMappingEntityDeletedMsg, name, true, nullptr);
  vn::mi::releaseToM(taken.release());
}

// Compares by name, not by pointer: with f kept and candidates f and g, g is destroyed even if the
// two f are different objects. Null pointers are skipped in both vectors. No event is fired here,
// and pointers to destroyed candidates must not be used afterwards.
void CppModelMapping::removeRedundantMappings(
    const std::vector<VantorFunctionMapping*>& kept,
    const std::vector<VantorFunctionMapping*>& candidates) {
  std::unordered_set<std::u16string> keptNames;
  for (const VantorFunctionMapping* mapping : kept)
    if (mapping) keptNames.insert(mapping->getVantorEntryPointFunctionName());
  for (VantorFunctionMapping* candidate : candidates)
    if (candidate && !keptNames.contains(candidate->getVantorEntryPointFunctionName()))
      vantorFcns_.destroy(candidate);
}

bool CppModelMapping::copyMappingIfBlockPathMatches(const VantorFunctionList&, VNBlock*,
                                                    VantorFunctionMapping*) {
  return false;
}

// Empties the five function lists and fires no event itself. The entries are released rather than
// destroyed, unlike those of the port lists, which have their own unmap members below.
void CppModelMapping::unmap() {
  oneShotFcns_.clear(Dropped::Released);
  outputFcns_.clear(Dropped::Released);
  updateFcns_.clear(Dropped::Released);
  vantorFcns_.clear(Dropped::Released);
  resetFcns_.clear(Dropped::Released);
}

// The event is fired on this model mapping once per inport, so a listener here sees several equal
// events and not which inport each stands for.
void CppModelMapping::unmapInports() {
  destroyAfterFiring(*this, inports_, inportMappingEntityDeletedMsg, false);
}

void CppModelMapping::unmapOutports() {
  destroyAfterFiring(*this, outports_, outportMappingEntityDeletedMsg, false);
}

// Here the event is fired on each entry itself, so listeners have to be attached to the
// function-call mappings and not to the model mapping.
void CppModelMapping::unmapFcnCalls() {
  destroyAfterFiring(*this, fcnCallInports_, BlockFcnMapping::blockFcnMappingEntityDeletedMsg,
                     true);
}

}  // namespace codemapping_cpp
