#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/handle.hpp"

class VNRootBD;
class VNBlock;
namespace mds {
class BlockMapping;
}

namespace vn {

class MappingManager;

// Base of a model's mapping (one per key and model), owned by the model's mapping manager.
class VANTOR_API ModelMapping : public mi::Handle {
 public:
  ModelMapping();
  ModelMapping(const ModelMapping& other);
  ~ModelMapping() override;

  virtual std::string getMappingKey() const = 0;
  virtual void postLoadFromMDLFile() {}
  virtual void setParentMappingMgrCallback(MappingManager* manager);
  virtual void startListening() {}
  virtual void addInternalDataMapping(VNBlock*) {}
  virtual void removeInternalDataMapping(VNBlock*) {}
  virtual void detachAllInternalDataMappings() {}
  virtual void syncFunctionDeployment() {}

  MappingManager* getMappingManager() const { return manager_; }

 private:
  MappingManager* manager_ = nullptr;
};

using ModelMappingFactory = ModelMapping* (*)();

// The mappings of one model, and the process-wide registry of mapping factories.
class VANTOR_API MappingManager {
 public:
  explicit MappingManager(VNRootBD& parent);
  ~MappingManager();
  MappingManager(const MappingManager&) = delete;
  MappingManager& operator=(const MappingManager&) = delete;

  // Factories by key; registering a key again replaces its factory.
  static void registerModelMapping(const std::string& key, ModelMappingFactory factory);
  static ModelMappingFactory findFactory(std::string_view key);
  static std::vector<std::string> registeredKeys();

  // Creates the model's mapping of a key through its factory and makes it active, replacing
  // (and deleting) the one before. An unregistered key raises "vantor:mapping:UnknownMappingKey".
  ModelMapping& createModelMapping(const std::string& key);
  // The active mapping of a key, or nullptr.
  ModelMapping* getActiveModelMapping(std::string_view key) const;
  // Every active mapping, in key order.
  std::vector<ModelMapping*> activeModelMappings() const;
  // Takes ownership of a mapping (made elsewhere) as the active one of its key.
  void adoptModelMapping(std::unique_ptr<ModelMapping> mapping);
  void destroyModelMapping(std::string_view key);

  // Per-block mappings, by block and key. The table owns what it holds: a mapping goes with its
  // block, with the model mapping of its key, with the manager, and when another mapping takes
  // its entry; a mapping deleted elsewhere leaves the table. Adding, removing, finding and
  // forgetting a block cost O(log N) in the entries.
  void addBlockMapping(VNBlock* block, const std::string& key, mds::BlockMapping* mapping);
  void removeBlockMapping(VNBlock* block, std::string_view key);
  // Removes whatever entry holds this mapping.
  void removeBlockMapping(const mds::BlockMapping* mapping);
  // Deletes a mapping this table holds, its entry first. False, with nothing done, for a
  // mapping the table does not hold: whoever holds that one deletes it.
  bool deleteBlockMapping(const mds::BlockMapping* mapping);
  mds::BlockMapping* getActiveBlockMapping(const VNBlock* block, std::string_view key) const;
  std::size_t blockMappingCount() const { return blockMappings_.size(); }
  // Deletes the mappings of a block that is going away.
  void forgetBlock(const VNBlock* block);

  VNRootBD* getParentBd() const { return parent_; }
  // Marks the model changed.
  void setDirty();

 private:
  using ActiveTable = std::map<std::string, std::unique_ptr<ModelMapping>, std::less<>>;
  // Where an entry is: its block, then its key. Entries of one block are neighbours, and a
  // lookup compares a view of the key, so that it builds no string.
  using BlockPlace = std::pair<const VNBlock*, std::string_view>;
  struct PlaceOrder {
    using is_transparent = void;
    bool operator()(const BlockPlace& a, const BlockPlace& b) const {
      if (a.first != b.first) return std::less<const VNBlock*>()(a.first, b.first);
      return a.second < b.second;
    }
  };
  using BlockTable =
      std::map<std::pair<const VNBlock*, std::string>, mds::BlockMapping*, PlaceOrder>;

  // Takes an entry out of the table; its mapping is the caller's from then on.
  mds::BlockMapping* takeEntry(BlockTable::iterator entry);
  // Deletes a model mapping taken out of the table, then its block mappings.
  void deleteModelMapping(ActiveTable::node_type node);
  // Takes the entries of a key out of the table, then deletes their mappings.
  void deleteBlockMappingsOfKey(std::string_view key);
  // Takes every entry out of the table, then deletes their mappings.
  void deleteAllBlockMappings();

  VNRootBD* parent_;
  ActiveTable active_;

  BlockTable blockMappings_;
  // Where each registered mapping is entered, so that it is found without a search.
  std::unordered_map<const mds::BlockMapping*, BlockTable::iterator> entryOf_;
};

}  // namespace vn
