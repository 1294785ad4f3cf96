#include "mapping/BlockMapping.hpp"

#include <algorithm>

#include <vantor/codespecifications.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/sidservice.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

BlockMapping::BlockMapping(const std::u16string& /*name*/) {}

// The new object is on none of the parent's lists yet, so setParentMapping accepts the link even
// when the source is listed.
BlockMapping::BlockMapping(const BlockMapping& other) : mds::BlockMapping(other) {
  setParentMapping(other.getParentMapping());
}

// A deleted mapping leaves its parent's lists, whoever deletes it.
BlockMapping::~BlockMapping() {
  if (CppModelMapping* parent = getParentMapping()) parent->forgetEntry(*this);
}

std::string BlockMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<BlockMapping>;
}

void BlockMapping::setBlock(VNBlock* block) {
  mds::BlockMapping::setBlock(block);
  if (block && MappingServicesUtil::isBlockWithinLibraryReference(block))
    compactBlockSID_ = getCompactSIDFromBlock(block);
}

// The parent decides: if it is among the target diagram's C++ mappings, the entry is still in the
// right model and survives.
void BlockMapping::moveToBlockDiagram(VNRootBD* diagram, VNBlock* block) {
  CppModelMapping* parent = getParentMapping();
  if (parent) {
    const std::vector<CppModelMapping*> mappings = MappingUtils::getCppMappings(diagram);
    if (std::ranges::find(mappings, parent) != mappings.end()) {
      // Kept; a data-transfer block is mapped where it now is.
      if (block && block->isDataTransferCapable()) parent->mapBlock(block->getHandle());
      return;
    }
  }
  // Reached without a parent or with one from another diagram. This has to stay the last step,
  // since the object may be gone afterwards.
  destroy();
}

CppModelMapping* BlockMapping::getParentMapping() const {
  // Only setParentMapping writes the base's link, always with a C++ model mapping.
  return static_cast<CppModelMapping*>(mds::BlockMapping::getParentMapping());
}

// Giving the current parent again is accepted even for a listed mapping, because the comparison
// comes first. Null counts as another parent: a listed mapping cannot be unlinked before its
// parent forgets it.
void BlockMapping::setParentMapping(CppModelMapping* parent) {
  CppModelMapping* current = getParentMapping();
  if (parent == current) return;
  if (current && current->lists(*this)) raiseParentFixedByList(getFullyQualifiedObexTypeName());
  setParentModelMapping(parent);
}

std::string BlockMapping::getCompactSIDFromBlock(const VNBlock* block) {
  return SIDServiceVN::getCompactSID(block);
}

std::u16string BlockMapping::getBlockName() const {
  const VNBlock* block = getBlock();
  return block ? block->getName() : std::u16string();
}

}  // namespace codemapping_cpp
