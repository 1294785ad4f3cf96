#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vantor/export.hpp"
#include "vantor/handle.hpp"

class VNBlock;
class VNRootBD;
namespace vn {
class MappingManager;
class ModelMapping;
}  // namespace vn

namespace mds {

// Base of the mappings that a model mapping attaches to single blocks. The host keeps them in
// the per-block table of the model (BlockToTargetMapInfo), copies them with their blocks and
// tells them when their block moves to another model.
class VANTOR_API BlockMapping : public vn::mi::Handle {
 public:
  BlockMapping();
  // A copy is attached to no block, belongs to no model mapping and is registered nowhere.
  BlockMapping(const BlockMapping& other);
  BlockMapping& operator=(const BlockMapping&) = delete;
  // Leaves the per-block table it is registered in.
  ~BlockMapping() override;

  // A new mapping of the same class with the same settings; the caller owns it.
  virtual BlockMapping* Copy() const = 0;
  virtual void setBlock(VNBlock* block);
  // Called after the model has been loaded; attaches the mapping to its block.
  virtual void postLoadFromMDLFile(VNBlock* block);
  // Attaches a copy of this mapping to another block and registers it there.
  virtual void copyToBlock(VNBlock* block) = 0;
  // The block that carries this mapping moves into `diagram`; the host's own mappings stay.
  virtual void moveToBlockDiagram(VNRootBD* diagram, VNBlock* block);
  // True while the mapping is attached to a block of a model that generates C++ class code.
  virtual bool requiresGXLBuild() const;
  virtual vn::ModelMapping* getParentMapping() const;
  virtual void mapDefault() = 0;
  virtual bool hasValidMappedTo() const = 0;
  virtual std::u16string getMappedToKey() const = 0;

  VNBlock* getBlock() const { return block_; }
  // The mapping manager whose per-block table holds this mapping, or nullptr.
  vn::MappingManager* getRegistry() const { return registry_; }
  // Has the mapping's owner destroy it: the per-block table it is registered in, else the
  // scripting side (now, if no script value refers to it). The caller must not touch it after.
  void destroy();

 protected:
  void setParentModelMapping(vn::ModelMapping* parent);

 private:
  friend class vn::MappingManager;
  VNBlock* block_ = nullptr;
  vn::mi::WeakRef<vn::ModelMapping> parent_;
  vn::MappingManager* registry_ = nullptr;
  // Its entry there, so that the table finds it without an index of its own; the key is a view
  // of the table's copy.
  const VNBlock* entryBlock_ = nullptr;
  std::string_view entryKey_;
};

}  // namespace mds

// The host's per-block mapping information.
class VANTOR_API BlockToTargetMapInfo {
 public:
  // Registers `mapping` as the block's mapping under its parent mapping's key, in the table of
  // the block's model; a mapping registered there before under that key is no longer. A
  // mapping without parent has no key and raises an internal error.
  static void addMapping(VNBlock* block, mds::BlockMapping* mapping);
  // The same for a mapping that nothing owns yet: the table takes it, and the caller keeps only
  // the returned link. What raises leaves the mapping deleted and the table as it was.
  template <class M>
  static M* addMapping(VNBlock* block, std::unique_ptr<M> mapping) {
    addMapping(block, static_cast<mds::BlockMapping*>(mapping.get()));
    return mapping.release();  // the table's from now on
  }
};
