#pragma once

#include <cstdint>
#include <string>

#include <vantor/blockmapping.hpp>
#include <vantor/classsystem.hpp>

#include "host/Export.hpp"
#include "mapping/CppModelMapping.hpp"

class VNBlock;
class VNRootBD;

namespace codemapping_cpp {

// Base of the mappings this library attaches to single blocks (root message ports, function
// blocks): the model mapping they belong to and, for blocks inside a library reference, the
// block's compact SID.
class CODEMAPPING_API BlockMapping : public mds::BlockMapping {
 public:
  BlockMapping() = default;
  // The name is not used: a block mapping is named by its block.
  explicit BlockMapping(const std::u16string& name);
  // The copy belongs to the same model mapping; its compact SID is empty.
  BlockMapping(const BlockMapping& other);
  ~BlockMapping() override;

  static constexpr char kScriptName[] = "BlockMapping";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;

  // What kind of root port a mapping maps; Other for the rest. A pass over a synchronised
  // model asks it of every listed port, more cheaply than a cast to its class.
  enum class PortKind : std::uint8_t { Other, Inport, Outport, FunctionCallInport };
  virtual PortKind portKind() const { return PortKind::Other; }

  BlockMapping* Copy() const override = 0;
  // Records the compact SID of a block inside a library reference; otherwise the SID stays.
  void setBlock(VNBlock* block) override;
  // Has this mapping destroyed by its owner unless its model mapping belongs to `diagram`; a
  // kept mapping of a data-transfer block has its model mapping map the block.
  void moveToBlockDiagram(VNRootBD* diagram, VNBlock* block) override;
  CppModelMapping* getParentMapping() const override;
  // While a list of its parent holds the mapping, the parent stays: another raises
  // "tessaldictionary:mapping:ParentFixedByList".
  void setParentMapping(CppModelMapping* parent);

  static std::string getCompactSIDFromBlock(const VNBlock* block);
  std::string getCompactBlockSID() const { return compactBlockSID_; }
  void setCompactBlockSID(std::string sid) { compactBlockSID_ = std::move(sid); }
  // The block's name; empty without a block.
  std::u16string getBlockName() const;

 private:
  std::string compactBlockSID_;
};

}  // namespace codemapping_cpp
