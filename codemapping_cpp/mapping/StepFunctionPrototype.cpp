/*
 * Holds a step function's prototype text and its model, and asks PrototypeUtils for the function
 * name on each call, so a changed text needs no cached name refreshed.
 */
#include "mapping/StepFunctionPrototype.hpp"

#include "calls/PrototypeUtils.hpp"

namespace codemapping_cpp {

StepFunctionPrototype::StepFunctionPrototype(const std::string& text, VNRootBD* rootBd)
    : rootBd_(rootBd) {
  setPrototype(text);
}

StepFunctionPrototype::~StepFunctionPrototype() = default;

void StepFunctionPrototype::setPrototype(const std::string& text) {
  if (text != prototype_) prototype_ = text;
}

void StepFunctionPrototype::setRootBd(VNRootBD* rootBd) {
  // A null argument leaves the model unset, so a later call can still set it.
  if (!rootBd_) rootBd_ = rootBd;
}

std::string StepFunctionPrototype::getCodeFunctionName() const {
  return PrototypeUtils::getCodeFunctionName(prototype_);
}

}  // namespace codemapping_cpp
