#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mapping/FunctionMapping.hpp"

class VNBlock;
class VNRootBD;

namespace GXL_CORE {
class CImplementation;
}

namespace codemapping_cpp {

class FunctionPrototype;

// The mapping of a function block or of the callers of a model function: the code prototype
// of the function and the host's description of the generated C function.
class CODEMAPPING_API VantorFunctionMapping : public FunctionMapping {
 public:
  VantorFunctionMapping() = default;
  explicit VantorFunctionMapping(std::u16string name) : FunctionMapping(std::move(name)) {}
  // Gets a prototype of its own, copied from the source's; the C implementation stays behind.
  VantorFunctionMapping(const VantorFunctionMapping& other);
  ~VantorFunctionMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
  static constexpr char kScriptName[] = "VantorFunctionMapping";
  static vn::mi::HandleClass& getObexClass();
  // Adds the mapped-to prototype's text as one 8-bit item; nothing without a prototype.
  void AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                  vnChecksumInfoRec& record) const override;

  FunctionPrototype* getMappedTo() const { return mappedTo_.get(); }
  // Takes ownership of `prototype` from the scripting side or from no owner; a prototype that
  // C++ holds elsewhere raises an internal error and changes nothing.
  void setMappedTo(FunctionPrototype* prototype);

  // Null once the implementation is deleted.
  GXL_CORE::CImplementation* getCImpl() const;
  // Tells the implementation given up that this mapping no longer refers to it, and the new
  // one that it does.
  void setCImpl(GXL_CORE::CImplementation* impl);

  // A new prototype from the text, or unmapped for an empty text; fires the update event.
  void map(const std::string& prototypeText);
  void unmap();
  void mapDefault() {}
  // Replaces an empty prototype text by the block's default prototype.
  void remapIfEmpty(const VNBlock* block);
  // Whether remapIfEmpty would ask for the default prototype: a prototype with an empty text.
  bool needsDefaultPrototype() const;
  bool doesMappingHaveBlockWithSamePath(const VNBlock* /*block*/) const { return false; }

  // True while the mapping still lacks its code function.
  bool hasValidMappedTo() const;
  std::u16string getMappedToKey() const;
  std::u16string getOnlyCodeFunctionName() const { return getMappedToKey(); }
  // Renames the function inside the prototype; marks the model changed and fires the update
  // event when the name really changes.
  void setCodeFunctionName(const std::u16string& name);

  // Appends the code names of the function's inputs and outputs, as the host derives them
  // from the prototype and the first block of `root` that defines or calls the function.
  void getCodeInputOutputArguments(const VNRootBD* root, std::vector<std::string>& inputs,
                                   std::vector<std::string>& outputs) const;

 private:
  // The prototype's function name; empty without a prototype or when it names no function.
  std::u16string codeFunctionName() const;

  std::shared_ptr<FunctionPrototype> mappedTo_;
  GXL_CORE::CImplementation* cImpl_ = nullptr;
  std::weak_ptr<const void> cImplAlive_;  // expires with the implementation
};

}  // namespace codemapping_cpp
