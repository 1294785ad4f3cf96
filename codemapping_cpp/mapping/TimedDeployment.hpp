#pragma once

#include <memory>

#include <vantor/functiondeployment.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// A function's deployment, which a mapping owns only while the host switch
// VNFEAT_TimingServicesInCodeGen is on.
class CODEMAPPING_API TimedDeployment {
 public:
  // Made while the switch is on.
  TimedDeployment();
  // A deployment of its own, filled from the source's by the host copy.
  TimedDeployment(const TimedDeployment& other);
  TimedDeployment& operator=(const TimedDeployment&) = delete;
  ~TimedDeployment();

  // Null while the switch is off, even if one exists.
  vn::FunctionDeployment* get() const;
  // Copies `source` into the owned deployment (made first if needed); nothing while the
  // switch is off.
  void set(const vn::FunctionDeployment* source);

 private:
  std::unique_ptr<vn::FunctionDeployment> deployment_;
};

}  // namespace codemapping_cpp
