#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/fcnprotoctrlargument.hpp"
#include "vantor/handle.hpp"

class VNRootBD;
class VNBlock;
class VNCompBD;
class vnChecksumInfoRec;
namespace mds {
class BlockMapping;
}

namespace vn {

class MappingManager;

// Base of a model's mapping (one per key and model), owned by the model's mapping manager.
// The texts a mapping offers the structural checksum, visited in order without being copied,
// a run of texts per call: each run is valid during its visit. The object reads the mapping
// that made it, so it is used at once, before the mapping changes.
class VANTOR_API OfferedChecksumTexts {
 public:
  using Visit = std::function<void(std::span<const std::string_view>)>;
  virtual ~OfferedChecksumTexts() = default;
  virtual void forEach(const Visit& visit) const = 0;
};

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

  // ---- What the host asks of a model's mapping: a plug-in overrides the ones it does, the
  // others do nothing. docs/host-operations.md says when the host calls each.
  // A block of the model was added, or changed its kind or function name (the handle of the
  // block as it now is).
  virtual void mapBlock(double /*blockHandle*/) {}
  // A block is about to go, or to change its kind or function name (the block as it still is).
  virtual void unmapBlock(double /*blockHandle*/) {}
  // Brings the mapping in line with the whole model, at edit time.
  virtual void sync() {}
  // Brings the mapping in line with the model's compiled form, at compile time.
  virtual void syncCompile() {}
  virtual void sync_VnFunctionAndCallers() {}
  virtual void populateCImplementations() {}
  // Validates the mapping at a stage of the build that the host names; raises on failure.
  virtual void validateDefault(const std::string& /*stage*/) {}
  virtual void validateFPC(const std::string& /*mode*/) {}
  virtual void populateFPCData() {}
  virtual void populateArgSpecData() {}
  // A root port was added ("add"), is about to go ("remove"), or was renamed ("rename") or
  // renumbered ("renumber").
  virtual void updateFPCMapping(VNBlock* /*port*/, const std::string& /*action*/) {}
  // The step function's arguments as the mapping caches them, in position order; none for a
  // mapping that keeps no such cache.
  virtual std::vector<gxlCPPFcnProtoCtrlArgSpec> getStepArgSpecs() const { return {}; }
  // Adds the mapping's texts to the model's structural checksum, and answers the texts it
  // offers the host without adding them (none: null): vn::computeStructuralChecksum adds those
  // right after. The answer reads the mapping as it is visited: use it before the mapping
  // changes.
  virtual std::unique_ptr<const OfferedChecksumTexts> AddToMdlStructuralChecksum(
      const VNCompBD& /*compiled*/, vnChecksumInfoRec& /*record*/) const {
    return nullptr;
  }

  MappingManager* getMappingManager() const { return manager_; }
  // Set while the mapping is the active one of its key in a model; a copy is not in use.
  bool isInUse() const { return inUse_; }

 private:
  friend class MappingManager;
  MappingManager* manager_ = nullptr;
  bool inUse_ = false;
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
  // The active mapping of a key, else one its factory makes now (as createModelMapping).
  ModelMapping& getOrCreateModelMapping(const std::string& key);
  // Every active mapping, in key order.
  std::vector<ModelMapping*> activeModelMappings() const;
  // Takes ownership of a mapping (made elsewhere) as the active one of its key.
  void adoptModelMapping(std::unique_ptr<ModelMapping> mapping);
  void destroyModelMapping(std::string_view key);

  // Per-block mappings, by block and key. The table owns what it holds: a mapping goes with its
  // block, with the model mapping of its key, with the manager, and when another mapping takes
  // its entry; a mapping deleted elsewhere leaves the table. Adding, removing, finding and
  // forgetting a block cost O(1) on average per mapping key, whatever the number of entries.
  void addBlockMapping(VNBlock* block, const std::string& key, mds::BlockMapping* mapping);
  // Room for `count` mappings of the key in all, so that a pass entering that many does not
  // grow the key's table on the way.
  void reserveBlockMappings(std::string_view key, std::size_t count);
  // Takes the block's mapping of a key out of the table: the caller owns it from now on.
  std::unique_ptr<mds::BlockMapping> removeBlockMapping(const VNBlock* block, std::string_view key);
  // Takes this mapping out of whatever entry holds it: the caller owns it from now on.
  std::unique_ptr<mds::BlockMapping> removeBlockMapping(const mds::BlockMapping* mapping);
  // Deletes a mapping this table holds, its entry first. False, with nothing done, for a
  // mapping the table does not hold: whoever holds that one deletes it.
  bool deleteBlockMapping(const mds::BlockMapping* mapping);
  mds::BlockMapping* getActiveBlockMapping(const VNBlock* block, std::string_view key) const;
  // Every mapping of a block with its key, in key order: one lookup per key.
  std::vector<std::pair<std::string_view, mds::BlockMapping*>> blockMappingsOf(
      const VNBlock* block) const;
  std::size_t blockMappingCount() const;
  // Deletes the mappings of a block that is going away.
  void forgetBlock(const VNBlock* block);

  VNRootBD* getParentBd() const { return parent_; }
  // Marks the model changed.
  void setDirty();

 private:
  friend class mds::BlockMapping;
  using ActiveTable = std::map<std::string, std::unique_ptr<ModelMapping>, std::less<>>;
  // Keys are few (one per kind of model mapping) and blocks many: the entries of each key are a
  // table by block, which enters a block without allocating. A key stays once entered, so that
  // mappings can keep a view of it. Defined with the manager's code.
  class KeyTable;
  using BlockTable = std::map<std::string, KeyTable, std::less<>>;

  // The table of a key, or the end. Passes ask for one key many times in a row: the key found
  // last is compared first, by identity when the key is a view of the table's own.
  BlockTable::iterator findKey(std::string_view key) const;
  // The table of a key, entered empty the first time.
  BlockTable::iterator keyTableOf(std::string_view key);
  // A mapping no longer held by its entry forgets it.
  static void leaveEntry(mds::BlockMapping& mapping);
  // Takes the block's entry out of its table; its mapping is the caller's from then on.
  static mds::BlockMapping* takeEntry(KeyTable& table, const VNBlock* block);
  // Takes out the entry that holds a mapping of this table.
  mds::BlockMapping* takeEntryOf(const mds::BlockMapping& mapping);
  // A mapping being deleted, or entered in another table, leaves its entry here.
  void leaveTable(const mds::BlockMapping* mapping);
  // Hands a mapping taken out of its entry to the caller.
  static std::unique_ptr<mds::BlockMapping> handOver(mds::BlockMapping* taken);
  // Deletes a model mapping taken out of the table, then its block mappings.
  void deleteModelMapping(ActiveTable::node_type node);
  // Takes the entries of a key out of the table, then deletes their mappings.
  void deleteBlockMappingsOfKey(std::string_view key);
  // Takes every entry out of the table, then deletes their mappings.
  void deleteAllBlockMappings();
  static void takeAll(KeyTable& table, std::vector<mds::BlockMapping*>& taken);

  VNRootBD* parent_;
  ActiveTable active_;
  std::unique_ptr<BlockTable> blockMappings_;
  // The key found last, or the end: keys stay once entered, so that it stays valid.
  mutable BlockTable::iterator lastKey_;
};

}  // namespace vn
