// The model mapping's registry of block mappings, its function map and the emptying of its
// lists.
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

BlockFcnMapping* newFunctionCallMapping(VNBlock& block) {
  auto* mapping = new BlockFcnMapping();
  if (vn::FunctionDeployment* deployment = mapping->getFunctionDeployment())
    deployment->initFcnCallFunction(block);
  return mapping;
}

BlockMapping* newBlockMapping(VNBlock& block) {
  switch (block.getType()) {
    case VN_BLOCK_OUTPORT:
      return new MessagePortMapping<Outport>();
    case VN_BLOCK_INPORT:
      if (IsGrRootInportFcnCall(&block)) return newFunctionCallMapping(block);
      return new MessagePortMapping<Inport>();
    default:
      return nullptr;
  }
}

template <class List>
typename List::const_iterator findByName(const List& list, const std::u16string& name) {
  return std::find_if(list.begin(), list.end(), [&name](const auto* mapping) {
    return mapping && mapping->getVantorEntryPointFunctionName() == name;
  });
}

// Fires `event` once per entry, all before any entry goes; then deletes them, last first.
void deleteAfterFiring(const CppModelMapping& mapping, CppModelMapping::BlockMappingList& list,
                       const std::string& event, bool fireOnEntries) {
  for (BlockMapping* entry : list) {
    if (!entry) continue;
    MappingUtils::fireEvent(fireOnEntries ? static_cast<const vn::mi::Handle*>(entry) : &mapping,
                            event);
  }
  CppModelMapping::BlockMappingList entries;
  entries.swap(list);  // a deleted mapping leaves the lists it is in
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) delete *it;
}

// Hands the entries of a list to the scripting side: the list no longer holds them.
template <class T>
void releaseEntries(std::vector<T*>& list) {
  std::vector<T*> released;
  released.swap(list);
  for (T* entry : released)
    if (entry) vn::mi::releaseToM(entry);
}

}  // namespace

BlockMapping* CppModelMapping::createOrGetBlockMapping(VNBlock* block) {
  vn::MappingManager* manager = getMappingManager();
  if (!block || !manager) return nullptr;
  if (auto* existing = dynamic_cast<BlockMapping*>(manager->getActiveBlockMapping(block, getKey())))
    return existing;
  BlockMapping* created = newBlockMapping(*block);
  if (!created) return nullptr;
  created->setParentMapping(this);
  created->setBlock(block);
  BlockToTargetMapInfo::addMapping(block, created);
  return created;
}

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
  functionMap_.emplace(block, name);
}

void CppModelMapping::removeFromFunctionMap(VNBlock* block) { functionMap_.erase(block); }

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

VNBlock* CppModelMapping::findParentSSFromMap(VNBlock* block) const {
  const auto found = blockToParentSubsystem_.find(block);
  return found == blockToParentSubsystem_.end() ? nullptr : found->second;
}

VantorFunctionMapping* CppModelMapping::findMappingAssociatedWithBlock(
    const VantorFunctionList& list, const VNBlock* block) {
  const std::u16string name = vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block));
  const auto found = findByName(list, name);
  return found == list.end() ? nullptr : *found;
}

std::size_t CppModelMapping::findIndexofMappingAssociatedWithBlock(const VantorFunctionList& list,
                                                                   VNBlock* block,
                                                                   bool ignoreDeletability) const {
  const std::u16string name = vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block));
  const auto found = findByName(list, name);
  if (found == list.end()) return 0;
  const std::size_t position = static_cast<std::size_t>(found - list.begin()) + 1;
  if (ignoreDeletability) return position;
  return MappingServicesUtil::canFunctionMappingBeDeleted(getModel(), name, block) ? position : 0;
}

VantorFunctionMapping* CppModelMapping::addVantorFunctionMapping(const std::u16string& name,
                                                                 FunctionPrototype* prototype) {
  if (const auto found = findByName(vantorFcns_, name); found != vantorFcns_.end()) {
    (*found)->setMappedTo(prototype);
    MappingUtils::fireEvent(*found, vnFcnMappingEntityUpdatedMsg);
    return *found;
  }
  auto* added = new VantorFunctionMapping(name);
  added->setParentMapping(this);
  added->setMappedTo(prototype);
  vantorFcns_.push_back(added);
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, true, nullptr);
  return added;
}

void CppModelMapping::addVantorFunctionMappingCopy(VantorFunctionMapping* mapping) {
  const std::u16string name = mapping->getVantorEntryPointFunctionName();
  if (findByName(vantorFcns_, name) != vantorFcns_.end()) return;
  vantorFcns_.push_back(new VantorFunctionMapping(*mapping));
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, true, nullptr);
}

void CppModelMapping::removeVantorFunctionMapping(const std::u16string& name) {
  const auto found = findByName(vantorFcns_, name);
  if (found == vantorFcns_.end()) return;
  VantorFunctionMapping* removed = *found;
  vantorFcns_.erase(found);
  MappingUtils::fireEvent(this, EPFMappingEntityDeletedMsg, name, true, nullptr);
  // The list no longer holds it; a script that still refers to it keeps it.
  vn::mi::releaseToM(removed);
}

void CppModelMapping::removeRedundantMappings(const VantorFunctionList& kept,
                                              const VantorFunctionList& candidates) {
  for (VantorFunctionMapping* candidate : candidates) {
    if (candidate && findByName(kept, candidate->getVantorEntryPointFunctionName()) == kept.end())
      delete candidate;
  }
}

bool CppModelMapping::copyMappingIfBlockPathMatches(const VantorFunctionList&, VNBlock*,
                                                    VantorFunctionMapping*) {
  return false;
}

void CppModelMapping::unmap() {
  releaseEntries(oneShotFcns_);
  releaseEntries(outputFcns_);
  releaseEntries(updateFcns_);
  releaseEntries(vantorFcns_);
  releaseEntries(resetFcns_);
}

void CppModelMapping::unmapInports() {
  deleteAfterFiring(*this, inports_, inportMappingEntityDeletedMsg, false);
}

void CppModelMapping::unmapOutports() {
  deleteAfterFiring(*this, outports_, outportMappingEntityDeletedMsg, false);
}

void CppModelMapping::unmapFcnCalls() {
  deleteAfterFiring(*this, fcnCallInports_, BlockFcnMapping::blockFcnMappingEntityDeletedMsg, true);
}

}  // namespace codemapping_cpp
