#pragma once

#include <string>

class VNBlock;

namespace codemapping_cpp {

class CppModelMapping;

// Keeps the step function's prototype object and the step argument cache in line with its code
// function text and the model's root ports. The step function is the first mapping of the output
// list; a code function text holding '=', '(' or ')' is a whole prototype. Each operation first
// gives the cache the mapping's model, and a failing one leaves the step mapping and the cache
// as they were.
class StepPrototypeUpkeep {
 public:
  // The prototype object and the cache follow the code function text: a prototype gets a new
  // object and the cache of its arguments; a plain name none, and the cache of the root ports
  // (empty when the model has none). Nothing is rebuilt while object, text and cache agree.
  static void populateFPCData(CppModelMapping& mapping);
  // The step function gets an empty prototype object when it has none, and the cache that of
  // the root ports (empty when the model has none).
  static void populateArgSpecData(CppModelMapping& mapping);
  // A prototype-style step function follows a root port that was added ("add"), is about to go
  // ("remove") or changed (any other action); nothing for no port, a mapping without model or
  // a plain name.
  static void updateFPCMapping(CppModelMapping& mapping, VNBlock* port, const std::string& action);
  // The mapping validation for `mode`; for "codegen" with a step function, then the host's
  // checks of the step arguments: the first diagnostic raises.
  static void validateFPC(CppModelMapping& mapping, const std::string& mode);
};

}  // namespace codemapping_cpp
