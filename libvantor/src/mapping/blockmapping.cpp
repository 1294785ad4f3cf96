/*
 * Ties a block mapping to its block, its parent model mapping and the manager table that owns it.
 * addMapping files the mapping under the parent's key with the manager of the block's model. While
 * registry_ is set, the destructor and destroy() go through that manager, so its table keeps no
 * pointer to a deleted mapping.
 */
#include "vantor/blockmapping.hpp"

#include "vantor/diagnostic.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"

namespace mds {

BlockMapping::BlockMapping() = default;

// Copies the Handle part alone: the copy gets no block, parent or table entry from the original.
BlockMapping::BlockMapping(const BlockMapping& other) : vn::mi::Handle(other) {}

BlockMapping::~BlockMapping() {
  if (registry_) registry_->leaveTable(this);
}

void BlockMapping::setBlock(VNBlock* block) { block_ = block; }

void BlockMapping::postLoadFromMDLFile(VNBlock* block) { setBlock(block); }

void BlockMapping::moveToBlockDiagram(VNRootBD*, VNBlock*) {}

bool BlockMapping::requiresGXLBuild() const {
  return block_ && VNRootBDAPI::isCppClassGeneration(block_->getRootBD());
}

vn::ModelMapping* BlockMapping::getParentMapping() const { return parent_.get(); }

void BlockMapping::setParentModelMapping(vn::ModelMapping* parent) { parent_.reset(parent); }

void BlockMapping::destroy() {
  // The manager deletes this object, so no member may be touched after the call.
  if (registry_)
    registry_->deleteBlockMapping(this);
  else
    releaseToM();
}

}  // namespace mds

void BlockToTargetMapInfo::addMapping(VNBlock* block, mds::BlockMapping* mapping) {
  if (!block || !mapping) {
    gxlcg_assertion_failed("libvantor/blockmapping", __LINE__,
                           "A block mapping needs a block and a mapping");
  }
  const vn::ModelMapping* parent = mapping->getParentMapping();
  if (!parent) {
    gxlcg_assertion_failed("libvantor/blockmapping", __LINE__,
                           "A block mapping without parent mapping has no key to register under");
  }
  block->getRootBD().getMappingManager().addBlockMapping(block, parent->getMappingKey(), mapping);
}
