#include "mapping/FunctionMapping.hpp"

#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

FunctionMapping::FunctionMapping() = default;

FunctionMapping::FunctionMapping(std::u16string name) : entryPointName_(std::move(name)) {}

FunctionMapping::FunctionMapping(const FunctionMapping& other)
    : vn::mi::Handle(other),
      entryPointName_(other.entryPointName_),
      parent_(other.parent_),
      deployment_(other.deployment_) {}

FunctionMapping::~FunctionMapping() { parent_ = nullptr; }

std::string FunctionMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<FunctionMapping>;
}

vn::FunctionDeployment* FunctionMapping::getFunctionDeployment() const { return deployment_.get(); }

void FunctionMapping::setFunctionDeployment(vn::FunctionDeployment* source) {
  deployment_.set(source);
}

}  // namespace codemapping_cpp
