#include "mapping/BlockFcnMapping.hpp"

#include <memory>

#include <vantor/mappingmanager.hpp>

#include "host/PackageNames.hpp"
#include "mapping/ModelChange.hpp"

namespace codemapping_cpp {

const std::string BlockFcnMapping::blockFcnMappingEntityUpdatedMsg =
    "CppModelMappingBlockFcnMappingEntityUpdated";
const std::string BlockFcnMapping::blockFcnMappingEntityDeletedMsg = "BlockBcnMappingEntityDeleted";

BlockFcnMapping::BlockFcnMapping(std::u16string mappedTo) : mappedTo_(std::move(mappedTo)) {}

BlockFcnMapping::BlockFcnMapping(const BlockFcnMapping& other)
    : BlockMapping(other), mappedTo_(other.mappedTo_), deployment_(other.deployment_) {}

BlockFcnMapping::BlockFcnMapping() = default;

BlockFcnMapping::~BlockFcnMapping() = default;

std::string BlockFcnMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<BlockFcnMapping>;
}

BlockFcnMapping* BlockFcnMapping::Copy() const { return new BlockFcnMapping(*this); }

// A null block registers nothing. The unique_ptr owns the copy until addMapping takes it, so a
// raise from setBlock still deletes it.
void BlockFcnMapping::copyToBlock(VNBlock* block) {
  if (!block) return;
  std::unique_ptr<BlockMapping> copy(Copy());
  copy->setBlock(block);
  BlockToTargetMapInfo::addMapping(block, std::move(copy));
}

void BlockFcnMapping::setMappedTo(const std::u16string& name) {
  assignChange(*this, mappedTo_, name, blockFcnMappingEntityUpdatedMsg);
}

// Unlike setMappedTo this reports no change, and the registered name is not part of the checksum,
// so storing it leaves the model's state as it was.
void BlockFcnMapping::setRegisteredCodeFunctionName(const std::u16string& name) {
  if (name != registeredName_) registeredName_ = name;
}

}  // namespace codemapping_cpp
