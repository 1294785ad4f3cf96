#pragma once

#include <string>

#include <vantor/functiondeployment.hpp>

#include "mapping/BlockMapping.hpp"
#include "mapping/TimedDeployment.hpp"

class VNBlock;
class VNCompBD;
class vnChecksumInfoRec;

namespace codemapping_cpp {

// The mapping of a root function-call inport: the code function it triggers and, while the
// host's timing services take part in code generation, that function's deployment.
class CODEMAPPING_API BlockFcnMapping : public BlockMapping {
 public:
  // Defined with the class's code: a mapping made with `()` is not zeroed whole first.
  BlockFcnMapping();
  explicit BlockFcnMapping(std::u16string mappedTo);
  // Keeps the mapped-to name and a deployment of its own filled from the source's; the
  // registered name starts empty.
  BlockFcnMapping(const BlockFcnMapping& other);
  ~BlockFcnMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
  PortKind portKind() const override { return PortKind::FunctionCallInport; }
  static constexpr char kScriptName[] = "BlockFcnMapping";
  static vn::mi::HandleClass& getObexClass();

  BlockFcnMapping* Copy() const override;
  // Registers a copy of this mapping as the mapping of `block`.
  void copyToBlock(VNBlock* block) override;
  void mapDefault() override {}
  bool hasValidMappedTo() const override { return mappedTo_.empty(); }
  std::u16string getMappedToKey() const override { return mappedTo_; }

  std::u16string getMappedTo() const { return mappedTo_; }
  // Stores a new name, marks the model changed and fires the update event.
  void setMappedTo(const std::u16string& name);
  std::u16string getRegisteredCodeFunctionName() const { return registeredName_; }
  void setRegisteredCodeFunctionName(const std::u16string& name);
  // A function-call inport has no function reference of its own.
  const vn::mi::Handle* getFunctionReference() const { return nullptr; }
  // Adds the mapped-to name as one 16-bit item.
  virtual void AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                          vnChecksumInfoRec& record) const;

  // Null while the switch VNFEAT_TimingServicesInCodeGen is off, even if one exists.
  vn::FunctionDeployment* getFunctionDeployment() const { return deployment_.get(); }
  // Copies `source` into the owned deployment (made first if needed); nothing while the
  // switch is off.
  void setFunctionDeployment(vn::FunctionDeployment* source) { deployment_.set(source); }

  static const std::string blockFcnMappingEntityUpdatedMsg;
  static const std::string blockFcnMappingEntityDeletedMsg;

 private:
  std::u16string mappedTo_;
  std::u16string registeredName_;
  TimedDeployment deployment_;
};

}  // namespace codemapping_cpp
