#pragma once

#include <cstdint>
#include <string>

#include "vantor/export.hpp"
#include "vantor/handle.hpp"

class VNBlock;

namespace vn {

namespace mi {
class HandleClass;
}

// How the code generator deploys one function of the model: not yet decided, as a periodic
// function (free or tied to one of the model's rate constraints), or as the function that a
// root function-call inport triggers.
class VANTOR_API FunctionDeployment : public mi::Handle {
 public:
  enum class Kind : std::int32_t { Unset = 0, PeriodicRate = 1, FunctionCall = 2 };

  FunctionDeployment() = default;
  // A copy is a new object with the same settings.
  FunctionDeployment(const FunctionDeployment& other) = default;

  static constexpr const char* kClassName = "Vantor.FunctionDeployment";

  std::string getFullyQualifiedObexTypeName() const override;
  // Made and registered on first use.
  static mi::HandleClass& getObexClass();

  // The host copy: `target` takes `source`'s settings. A null pointer on either side, or the
  // same object on both, does nothing.
  static void setFunctionDeployment(const FunctionDeployment* source, FunctionDeployment* target);

  // A periodic function tied to the rate constraint `rateIndex` when `constrained`, else free
  // (its rate index is then -1).
  void updatePeriodicRateFunction(bool constrained, int rateIndex);
  // The function that a root function-call inport triggers, named by the block's full SID.
  void initFcnCallFunction(const VNBlock& block);

  Kind getKind() const { return kind_; }
  bool isRateConstrained() const { return constrained_; }
  int getRateIndex() const { return rateIndex_; }
  const std::string& getTrigger() const { return trigger_; }

 private:
  Kind kind_ = Kind::Unset;
  bool constrained_ = false;
  int rateIndex_ = -1;
  std::string trigger_;  // full SID of the triggering inport, FunctionCall only
};

}  // namespace vn
