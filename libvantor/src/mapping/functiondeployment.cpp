/*
 * Holds how a function is run, either at a periodic rate or by a function call, and shows it to
 * the class system as read-only properties. The two update methods each set all four fields, so
 * nothing of the former kind stays behind. The class object is made on the first call of
 * getObexClass, with define as the callback that adds the constructor and the properties.
 */
#include "vantor/functiondeployment.hpp"

#include "vantor/classsystem.hpp"
#include "vantor/model.hpp"

namespace vn {

namespace {

// The enum's numeric value is the index, so the names must keep the order of Kind, and a new kind
// needs a name here.
std::string kindText(const FunctionDeployment& deployment) {
  constexpr const char* kKinds[] = {"Unset", "PeriodicRate", "FunctionCall"};
  return kKinds[static_cast<int>(deployment.getKind())];
}

// Only a getter is given, no setter.
void addReadOnly(mi::HandleClass& cls, const char* name, mi::Getter getter, const char* type) {
  cls.addProperty({.name = name, .type = "", .getter = std::move(getter), .getterType = type});
}

void define(mi::HandleClass& cls) {
  cls.addConstructor({.name = FunctionDeployment::kClassName,
                      .attributes = 0,
                      .inputs = {},
                      .outputs = {FunctionDeployment::kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {mi::Handle::constructInM(new FunctionDeployment())};
                      }});
  const auto deployment = [](const mi::Handle& h) -> const FunctionDeployment& {
    // A cast to a reference throws std::bad_cast when the handle is of another class.
    return dynamic_cast<const FunctionDeployment&>(h);
  };
  addReadOnly(
      cls, "Kind", [=](const mi::Handle& h) { return qvArray::text(kindText(deployment(h))); },
      mi::kTypeString);
  addReadOnly(
      cls, "RateIndex",
      [=](const mi::Handle& h) { return qvArray::int32(deployment(h).getRateIndex()); },
      mi::kTypeInt32);
  addReadOnly(
      cls, "Trigger",
      [=](const mi::Handle& h) { return qvArray::text(deployment(h).getTrigger()); },
      mi::kTypeChar);
}

}  // namespace

std::string FunctionDeployment::getFullyQualifiedObexTypeName() const { return kClassName; }

mi::HandleClass& FunctionDeployment::getObexClass() {
  static mi::HandleClass& handleClass = []() -> mi::HandleClass& {
    // Never freed: class objects live for the process.
    auto* made = new mi::HandleClass("FunctionDeployment", "", &define);
    made->setQualifiedName(kClassName);
    return *made;
  }();
  return handleClass;
}

void FunctionDeployment::setFunctionDeployment(const FunctionDeployment* source,
                                               FunctionDeployment* target) {
  // A missing side or a copy onto itself leaves the target as it was.
  if (!source || !target || source == target) return;
  target->kind_ = source->kind_;
  target->constrained_ = source->constrained_;
  target->rateIndex_ = source->rateIndex_;
  target->trigger_ = source->trigger_;
}

void FunctionDeployment::updatePeriodicRateFunction(bool constrained, int rateIndex) {
  kind_ = Kind::PeriodicRate;
  constrained_ = constrained;
  // The index counts only for a constrained rate: (true, 2) stores 2, (false, 2) stores -1.
  rateIndex_ = constrained ? rateIndex : -1;
  trigger_.clear();
}

void FunctionDeployment::initFcnCallFunction(const VNBlock& block) {
  kind_ = Kind::FunctionCall;
  constrained_ = false;
  rateIndex_ = -1;
  // Keeps the identifier as text, so no pointer to the block is held.
  trigger_ = block.getFullSID();
}

}  // namespace vn
