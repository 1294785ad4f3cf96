#pragma once

#include <string>

#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// Base of every function mapping: the model-side function name and the model mapping that
// holds the mapping.
class CODEMAPPING_API FunctionMapping : public vn::mi::Handle {
 public:
  FunctionMapping() = default;
  explicit FunctionMapping(std::u16string name) : entryPointName_(std::move(name)) {}
  // The copy points at the same parent until its new owner re-parents it.
  FunctionMapping(const FunctionMapping& other) = default;
  ~FunctionMapping() override = 0;

  std::string getFullyQualifiedObexTypeName() const override;

  std::u16string getVantorEntryPointFunctionName() const { return entryPointName_; }
  void setVantorEntryPointFunctionName(const std::u16string& name) { entryPointName_ = name; }
  CppModelMapping* getParentMapping() const { return parent_; }
  void setParentMapping(CppModelMapping* parent) { parent_ = parent; }

 private:
  std::u16string entryPointName_;
  CppModelMapping* parent_ = nullptr;
};

}  // namespace codemapping_cpp
