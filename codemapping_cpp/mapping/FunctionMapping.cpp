#include "mapping/FunctionMapping.hpp"

#include <vantor/feature.hpp>
#include <vantor/mappingmanager.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

namespace {

std::unique_ptr<vn::FunctionDeployment> newDeploymentIfTimed() {
  return VNFEAT_TimingServicesInCodeGen->isOn() ? std::make_unique<vn::FunctionDeployment>()
                                                : nullptr;
}

}  // namespace

FunctionMapping::FunctionMapping() : deployment_(newDeploymentIfTimed()) {}

FunctionMapping::FunctionMapping(std::u16string name)
    : entryPointName_(std::move(name)), deployment_(newDeploymentIfTimed()) {}

FunctionMapping::FunctionMapping(const FunctionMapping& other)
    : vn::mi::Handle(other),
      entryPointName_(other.entryPointName_),
      parent_(other.parent_),
      deployment_(newDeploymentIfTimed()) {
  vn::FunctionDeployment::setFunctionDeployment(other.deployment_.get(), deployment_.get());
}

FunctionMapping::~FunctionMapping() {
  parent_ = nullptr;
  deployment_.reset();
}

std::string FunctionMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.FunctionMapping";
}

vn::FunctionDeployment* FunctionMapping::getFunctionDeployment() const {
  return VNFEAT_TimingServicesInCodeGen->isOn() ? deployment_.get() : nullptr;
}

void FunctionMapping::setFunctionDeployment(vn::FunctionDeployment* source) {
  if (!VNFEAT_TimingServicesInCodeGen->isOn()) return;
  if (!deployment_) deployment_ = std::make_unique<vn::FunctionDeployment>();
  vn::FunctionDeployment::setFunctionDeployment(source, deployment_.get());
}

void FunctionMapping::markModelChanged() const {
  if (!parent_) return;
  if (vn::MappingManager* manager = parent_->getMappingManager()) manager->setDirty();
}

}  // namespace codemapping_cpp
