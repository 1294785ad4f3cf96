/*
 * Ties access to a function's deployment to a host switch that is read again on each call, not
 * remembered from construction. A deployment made while the switch was on stays stored but hidden
 * while it is off, and shows again once it is back on.
 */
#include "mapping/TimedDeployment.hpp"

#include <vantor/feature.hpp>

namespace codemapping_cpp {

namespace {

bool timingServicesOn() { return VNFEAT_TimingServicesInCodeGen->isOn(); }

std::unique_ptr<vn::FunctionDeployment> newDeploymentIfTimed() {
  return timingServicesOn() ? std::make_unique<vn::FunctionDeployment>() : nullptr;
}

}  // namespace

TimedDeployment::TimedDeployment() : deployment_(newDeploymentIfTimed()) {}

TimedDeployment::TimedDeployment(const TimedDeployment& other)
    : deployment_(newDeploymentIfTimed()) {
  vn::FunctionDeployment::setFunctionDeployment(other.deployment_.get(), deployment_.get());
}

TimedDeployment::~TimedDeployment() = default;

vn::FunctionDeployment* TimedDeployment::get() const {
  return timingServicesOn() ? deployment_.get() : nullptr;
}

void TimedDeployment::set(const vn::FunctionDeployment* source) {
  if (!timingServicesOn()) return;
  // Needed when this object was constructed while the switch was off.
  if (!deployment_) deployment_ = std::make_unique<vn::FunctionDeployment>();
  vn::FunctionDeployment::setFunctionDeployment(source, deployment_.get());
}

}  // namespace codemapping_cpp
