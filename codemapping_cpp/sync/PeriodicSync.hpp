#pragma once

namespace codemapping_cpp {

class CppModelMapping;
class PeriodicFunctionMapping;

// The periodic part of the compile-time pass, for a model of the KVB target with a current
// compiled form (else nothing changes):
// 1. the step prototype is carried over: a step function from the legacy object, or one whose
//    prototype has no arguments, takes the prototype for code generation, is announced by
//    "EPFMappingEntityDeleted" and destroyed; the other output functions stay;
// 2. a compiled model without periodic functions loses every output and update function,
//    announced by fireDeleteEventsForAllPeriodicFunctions; else the step pass runs;
// 3. the new step function takes the carried prototype.
// A failing prototype script raises and leaves the lists as they were. Listeners may change
// the mapping in between; one that destroys it ends the work.
class PeriodicSync {
 public:
  static void syncPeriodicFunctions(CppModelMapping& mapping);
  // The step function takes the prototype for code generation that the host's script
  // "tessal.mapping.internal.StepFunctionMapping.syncPrototypeForCppCodeGen" gives for its
  // model (the empty text for an answer that is no text); a script error raises. Nothing for a
  // function without a model.
  static void syncPrototypeForCompile(PeriodicFunctionMapping* step);
};

}  // namespace codemapping_cpp
