#include "vantor/mappingmanager.hpp"

#include <utility>
#include <vector>

#include <vantorsupport/addresstable.hpp>

#include "vantor/blockmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace vn {
namespace {

// Where a block's probe starts, from its handle: handles are given in the order blocks are
// made, so that a pass over a model in its order enters neighbouring cells.
struct BlockOrder {
  std::uint64_t operator()(const void* block) const {
    const double handle = static_cast<const VNBlock*>(block)->getHandle();
    constexpr double kLargest = 9.0e18;  // below 2^63: the conversion is defined
    if (!(handle >= 0 && handle < kLargest)) return AddressBits()(block);
    return runsOfEight(static_cast<std::uint64_t>(handle));
  }
};

using FactoryTable = std::map<std::string, ModelMappingFactory, std::less<>>;

// A function-local static: plug-ins register from their entry points, in any order.
FactoryTable& factories() {
  static FactoryTable table;
  return table;
}

// Deletes mappings taken out of their table beforehand, so that none of their destructors
// sees an entry of another one half gone.
void deleteTaken(const std::vector<mds::BlockMapping*>& taken) {
  for (mds::BlockMapping* mapping : taken) delete mapping;
}

}  // namespace

ModelMapping::ModelMapping() = default;

// The copy belongs to the same manager until someone hands it to another.
ModelMapping::ModelMapping(const ModelMapping& other)
    : mi::Handle(other), manager_(other.manager_) {}

ModelMapping::~ModelMapping() = default;

void ModelMapping::setParentMappingMgrCallback(MappingManager* manager) { manager_ = manager; }

class MappingManager::KeyTable : public AddressTable<mds::BlockMapping*, BlockOrder> {};

MappingManager::MappingManager(VNRootBD& parent)
    : parent_(&parent),
      blockMappings_(std::make_unique<BlockTable>()),
      lastKey_(blockMappings_->end()) {}

MappingManager::~MappingManager() {
  // Each mapping leaves the table before it is deleted, so its destructor sees a consistent one;
  // the block mappings of a key go with the model mapping they belong to.
  while (!active_.empty()) deleteModelMapping(active_.extract(active_.begin()));
  deleteAllBlockMappings();
}

void MappingManager::deleteModelMapping(ActiveTable::node_type node) {
  if (node.empty()) return;
  const std::string key = node.key();
  node.mapped()->inUse_ = false;
  // The model mapping goes first, so its block mappings find no lists of it to leave.
  node.mapped().reset();
  deleteBlockMappingsOfKey(key);
}

void MappingManager::leaveEntry(mds::BlockMapping& mapping) {
  mapping.registry_ = nullptr;
  mapping.entryBlock_ = nullptr;
  mapping.entryKey_ = {};
}

mds::BlockMapping* MappingManager::takeEntry(KeyTable& table, const VNBlock* block) {
  mds::BlockMapping* const* entry = table.find(block);
  if (!entry) return nullptr;
  mds::BlockMapping* mapping = *entry;
  leaveEntry(*mapping);
  table.erase(block);
  return mapping;
}

mds::BlockMapping* MappingManager::takeEntryOf(const mds::BlockMapping& mapping) {
  KeyTable& table = findKey(mapping.entryKey_)->second;
  return takeEntry(table, mapping.entryBlock_);
}

void MappingManager::takeAll(KeyTable& table, std::vector<mds::BlockMapping*>& taken) {
  table.forEach([&taken](const void*, mds::BlockMapping* mapping) {
    leaveEntry(*mapping);
    taken.push_back(mapping);
  });
  table.clear();
}

void MappingManager::deleteBlockMappingsOfKey(std::string_view key) {
  const auto found = findKey(key);
  if (found == blockMappings_->end()) return;
  std::vector<mds::BlockMapping*> taken;
  takeAll(found->second, taken);
  deleteTaken(taken);
}

void MappingManager::deleteAllBlockMappings() {
  std::vector<mds::BlockMapping*> taken;
  for (auto& [key, table] : *blockMappings_) takeAll(table, taken);
  deleteTaken(taken);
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
  created->inUse_ = true;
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

ModelMapping& MappingManager::getOrCreateModelMapping(const std::string& key) {
  if (ModelMapping* active = getActiveModelMapping(key)) return *active;
  return createModelMapping(key);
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
  mapping->inUse_ = true;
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
  const auto keyed = keyTableOf(key);
  KeyTable& table = keyed->second;
  // One probe: the block's entry is made, or its mapping replaced in place.
  const auto [entry, made] = table.emplace(block, mapping);
  mds::BlockMapping* replaced = made ? nullptr : std::exchange(*entry, mapping);
  if (replaced) leaveEntry(*replaced);
  mapping->registry_ = this;
  mapping->entryBlock_ = block;
  mapping->entryKey_ = keyed->first;
  // Last, so that its destructor sees the table as it now is.
  delete replaced;
}

void MappingManager::reserveBlockMappings(std::string_view key, std::size_t count) {
  keyTableOf(key)->second.reserve(count);
}

MappingManager::BlockTable::iterator MappingManager::findKey(std::string_view key) const {
  if (lastKey_ != blockMappings_->end()) {
    const std::string_view last = lastKey_->first;
    if (key.data() == last.data() ? key.size() == last.size() : key == last) return lastKey_;
  }
  const auto found = blockMappings_->find(key);
  if (found != blockMappings_->end()) lastKey_ = found;
  return found;
}

MappingManager::BlockTable::iterator MappingManager::keyTableOf(std::string_view key) {
  const auto keyed = findKey(key);
  if (keyed != blockMappings_->end()) return keyed;
  lastKey_ = blockMappings_->emplace(key, KeyTable()).first;
  return lastKey_;
}

std::unique_ptr<mds::BlockMapping> MappingManager::handOver(mds::BlockMapping* taken) {
  std::unique_ptr<mds::BlockMapping> owned(taken);
  if (owned) owned->disownFromCpp();
  return owned;
}

std::unique_ptr<mds::BlockMapping> MappingManager::removeBlockMapping(const VNBlock* block,
                                                                      std::string_view key) {
  const auto table = findKey(key);
  if (table == blockMappings_->end()) return nullptr;
  return handOver(takeEntry(table->second, block));
}

std::unique_ptr<mds::BlockMapping> MappingManager::removeBlockMapping(
    const mds::BlockMapping* mapping) {
  if (!mapping || mapping->registry_ != this) return nullptr;
  return handOver(takeEntryOf(*mapping));
}

void MappingManager::leaveTable(const mds::BlockMapping* mapping) {
  if (mapping && mapping->registry_ == this) takeEntryOf(*mapping);
}

bool MappingManager::deleteBlockMapping(const mds::BlockMapping* mapping) {
  if (!mapping || mapping->registry_ != this) return false;
  delete takeEntryOf(*mapping);
  return true;
}

std::size_t MappingManager::blockMappingCount() const {
  std::size_t count = 0;
  for (const auto& [key, table] : *blockMappings_) count += table.size();
  return count;
}

mds::BlockMapping* MappingManager::getActiveBlockMapping(const VNBlock* block,
                                                         std::string_view key) const {
  const auto table = findKey(key);
  if (table == blockMappings_->end()) return nullptr;
  mds::BlockMapping* const* found = table->second.find(block);
  return found ? *found : nullptr;
}

std::vector<std::pair<std::string_view, mds::BlockMapping*>> MappingManager::blockMappingsOf(
    const VNBlock* block) const {
  std::vector<std::pair<std::string_view, mds::BlockMapping*>> mappings;
  for (const auto& [key, table] : *blockMappings_)
    if (mds::BlockMapping* const* found = table.find(block)) mappings.emplace_back(key, *found);
  return mappings;
}

void MappingManager::forgetBlock(const VNBlock* block) {
  // A block's mappings go with it: one lookup per key.
  std::vector<mds::BlockMapping*> taken;
  for (auto& [key, table] : *blockMappings_)
    if (mds::BlockMapping* mapping = takeEntry(table, block)) taken.push_back(mapping);
  deleteTaken(taken);
}

void MappingManager::setDirty() { parent_->setDirty(); }

}  // namespace vn
