#pragma once

// Deciding what the class of one model holds (classplan.hpp) from the model, its compiled form
// and its C++ code mapping, read through the class system and the plug-in's operations.
#include <map>
#include <memory>
#include <vector>

#include "codegen/classplan.hpp"
#include "vantor/codegeneration.hpp"

class VNCompBD;

namespace vn {
struct PluginOperations;
namespace mi {
class Handle;
}
}  // namespace vn

namespace vn::codegen::detail {

struct PlanningInputs {
  const VNRootBD& model;
  const VNCompBD& compiled;
  const mi::Handle& mapping;
  const PluginOperations& operations;
  // The classes of the models this one references, planned before.
  const std::map<const VNRootBD*, const ClassPlan*>& referenced;
};

// What the planning found: the plan, and what stops the generation or is to be told.
struct PlanningResult {
  std::unique_ptr<ClassPlan> plan;
  std::vector<Finding> problems;
  std::vector<Finding> warnings;
};

PlanningResult planClass(const PlanningInputs& inputs);

}  // namespace vn::codegen::detail
