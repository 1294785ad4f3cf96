#include "vantor/mappingmanager.hpp"

#include <functional>

#include "vantor/blockmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace vn {
namespace {

using FactoryTable = std::map<std::string, ModelMappingFactory, std::less<>>;

// A function-local static: plug-ins register from their entry points, in any order.
FactoryTable& factories() {
  static FactoryTable table;
  return table;
}

}  // namespace

ModelMapping::ModelMapping() = default;

// The copy belongs to the same manager until someone hands it to another.
ModelMapping::ModelMapping(const ModelMapping& other)
    : mi::Handle(other), manager_(other.manager_) {}

ModelMapping::~ModelMapping() = default;

void ModelMapping::setParentMappingMgrCallback(MappingManager* manager) { manager_ = manager; }

MappingManager::MappingManager(VNRootBD& parent) : parent_(&parent) {}

MappingManager::~MappingManager() {
  // Each mapping leaves the table before it is deleted, so its destructor sees a consistent one;
  // the block mappings of a key go with the model mapping they belong to.
  while (!active_.empty()) deleteModelMapping(active_.extract(active_.begin()));
  deleteBlockMappings([](const BlockEntry&) { return true; });
}

void MappingManager::deleteModelMapping(ActiveTable::node_type node) {
  if (node.empty()) return;
  const std::string key = node.key();
  // The model mapping goes first, so its block mappings find no lists of it to leave.
  node.mapped().reset();
  deleteBlockMappings([&key](const BlockEntry& entry) { return entry.second == key; });
}

void MappingManager::deleteBlockMappings(const std::function<bool(const BlockEntry&)>& which) {
  std::vector<mds::BlockMapping*> doomed;
  for (auto entry = blockMappings_.begin(); entry != blockMappings_.end();) {
    if (!which(entry->first)) {
      ++entry;
      continue;
    }
    doomed.push_back(entry->second);
    entry = eraseEntry(entry);
  }
  for (mds::BlockMapping* mapping : doomed) delete mapping;
}

void MappingManager::registerModelMapping(const std::string& key, ModelMappingFactory factory) {
  if (!factory) {
    gxlcg_assertion_failed("libvantor/mappingmanager", __LINE__,
                           "No factory given for the mapping key " + key);
  }
  factories().insert_or_assign(key, factory);
}

ModelMappingFactory MappingManager::findFactory(std::string_view key) {
  const auto found = factories().find(key);
  return found == factories().end() ? nullptr : found->second;
}

std::vector<std::string> MappingManager::registeredKeys() {
  std::vector<std::string> keys;
  for (const auto& [key, factory] : factories()) keys.push_back(key);
  return keys;
}

ModelMapping& MappingManager::createModelMapping(const std::string& key) {
  const ModelMappingFactory factory = findFactory(key);
  if (!factory) {
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:mapping", "UnknownMappingKey", {key}));
  }
  std::unique_ptr<ModelMapping> created(factory());
  if (!created) {
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:mapping", "FactoryGaveNoMapping", {key}));
  }
  created->takeOverFromM();
  created->setParentMappingMgrCallback(this);
  ModelMapping& mapping = *created;
  // The one before is deleted once the new one is in place, with its block mappings.
  auto previous = active_.extract(key);
  active_.insert_or_assign(key, std::move(created));
  deleteModelMapping(std::move(previous));
  return mapping;
}

ModelMapping* MappingManager::getActiveModelMapping(std::string_view key) const {
  const auto found = active_.find(key);
  return found == active_.end() ? nullptr : found->second.get();
}

std::vector<ModelMapping*> MappingManager::activeModelMappings() const {
  std::vector<ModelMapping*> mappings;
  for (const auto& [key, mapping] : active_) mappings.push_back(mapping.get());
  return mappings;
}

void MappingManager::adoptModelMapping(std::unique_ptr<ModelMapping> mapping) {
  if (!mapping) {
    gxlcg_assertion_failed("libvantor/mappingmanager", __LINE__, "No mapping given to adopt");
  }
  const std::string key = mapping->getMappingKey();
  mapping->takeOverFromM();
  mapping->setParentMappingMgrCallback(this);
  auto previous = active_.extract(key);
  active_.insert_or_assign(key, std::move(mapping));
  deleteModelMapping(std::move(previous));
}

void MappingManager::destroyModelMapping(std::string_view key) {
  const auto found = active_.find(key);
  if (found != active_.end()) deleteModelMapping(active_.extract(found));
}

void MappingManager::addBlockMapping(VNBlock* block, const std::string& key,
                                     mds::BlockMapping* mapping) {
  if (!block || !mapping) {
    gxlcg_assertion_failed("libvantor/mappingmanager", __LINE__,
                           "A block mapping needs a block and a mapping");
  }
  // One entry per mapping and per block and key: a mapping entered elsewhere moves here, and a
  // mapping entered here before goes, as the table owns what it holds.
  // A table that holds it already owns it: moving it between tables keeps one owner.
  if (mapping->registry_)
    mapping->registry_->leaveTable(mapping);
  else
    mapping->takeOverFromM();
  const BlockEntry replaced{block, key};
  deleteBlockMappings([&replaced](const BlockEntry& entry) { return entry == replaced; });
  BlockEntry entry{block, key};
  entryOf_.emplace(mapping, entry);
  blockMappings_.emplace(std::move(entry), mapping);
  mapping->registry_ = this;
}

MappingManager::BlockTable::iterator MappingManager::eraseEntry(BlockTable::iterator entry) {
  entry->second->registry_ = nullptr;
  entryOf_.erase(entry->second);
  return blockMappings_.erase(entry);
}

std::unique_ptr<mds::BlockMapping> MappingManager::removeBlockMapping(const VNBlock* block,
                                                                      std::string_view key) {
  const auto found = blockMappings_.find(BlockEntry{block, std::string(key)});
  if (found == blockMappings_.end()) return nullptr;
  std::unique_ptr<mds::BlockMapping> taken(found->second);
  eraseEntry(found);
  taken->disownFromCpp();
  return taken;
}

void MappingManager::leaveTable(const mds::BlockMapping* mapping) {
  const auto found = entryOf_.find(mapping);
  if (found != entryOf_.end()) eraseEntry(blockMappings_.find(found->second));
}

std::unique_ptr<mds::BlockMapping> MappingManager::removeBlockMapping(
    const mds::BlockMapping* mapping) {
  const auto found = entryOf_.find(mapping);
  if (found == entryOf_.end()) return nullptr;
  return removeBlockMapping(found->second.first, found->second.second);
}

void MappingManager::deleteBlockMapping(const mds::BlockMapping* mapping) {
  const auto found = entryOf_.find(mapping);
  if (found == entryOf_.end()) return;
  mds::BlockMapping* owned = blockMappings_.find(found->second)->second;
  eraseEntry(blockMappings_.find(found->second));
  delete owned;
}

mds::BlockMapping* MappingManager::getActiveBlockMapping(const VNBlock* block,
                                                         std::string_view key) const {
  const auto found = blockMappings_.find(BlockEntry{block, std::string(key)});
  return found == blockMappings_.end() ? nullptr : found->second;
}

void MappingManager::forgetBlock(const VNBlock* block) {
  // A block's mappings go with it.
  deleteBlockMappings([block](const BlockEntry& entry) { return entry.first == block; });
}

void MappingManager::setDirty() { parent_->setDirty(); }

}  // namespace vn
