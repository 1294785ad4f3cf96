#pragma once

#include <memory>
#include <string>

#include <vantor/functiondeployment.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"
#include "mapping/TimedDeployment.hpp"

class VNCompBD;
class vnChecksumInfoRec;
namespace vn::mi {
class HandleClass;
}

namespace codemapping_cpp {

class CppModelMapping;

// Base of every function mapping: the model-side function name, the model mapping that holds
// the mapping and, while the host's timing services take part in code generation, the
// function's deployment.
class CODEMAPPING_API FunctionMapping : public vn::mi::Handle {
 public:
  FunctionMapping();
  explicit FunctionMapping(std::u16string name);
  // The copy points at the same parent until its new owner re-parents it, and gets a
  // deployment of its own filled from the source's.
  FunctionMapping(const FunctionMapping& other);
  FunctionMapping& operator=(const FunctionMapping&) = delete;
  ~FunctionMapping() override = 0;

  std::string getFullyQualifiedObexTypeName() const override;
  static constexpr char kScriptName[] = "FunctionMapping";
  static vn::mi::HandleClass& getObexClass();
  // Adds the mapping's texts to the model's structural checksum: none at this level.
  virtual void AddToMdlStructuralChecksum(const VNCompBD& /*compiled*/,
                                          vnChecksumInfoRec& /*record*/) const {}

  const std::u16string& getVantorEntryPointFunctionName() const { return entryPointName_; }
  // Lists that hold the mapping find it by its new name from now on.
  void setVantorEntryPointFunctionName(const std::u16string& name);
  // Null once the parent is deleted.
  CppModelMapping* getParentMapping() const { return parent_.get(); }
  // While a list of its parent holds the mapping, the parent stays: another raises
  // "tessaldictionary:mapping:ParentFixedByList".
  void setParentMapping(CppModelMapping* parent);

  // Null while the switch VNFEAT_TimingServicesInCodeGen is off, even if one exists.
  vn::FunctionDeployment* getFunctionDeployment() const;
  // Copies `source` into the owned deployment (made first if needed); nothing while the
  // switch is off.
  void setFunctionDeployment(vn::FunctionDeployment* source);

 private:
  std::u16string entryPointName_;
  vn::mi::WeakRef<CppModelMapping> parent_;
  TimedDeployment deployment_;
};

}  // namespace codemapping_cpp
