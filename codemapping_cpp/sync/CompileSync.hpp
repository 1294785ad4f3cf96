#pragma once

namespace codemapping_cpp {

class CppModelMapping;

// What the host has the model mapping do when it compiles the model for code generation.
// Listeners may change the mapping in between; one that destroys it ends the work.
class CompileSync {
 public:
  // The model mapping's syncCompile: the terminate entry (syncTerminateFunction), the periodic
  // and reset entries (syncPeriodicAndResetFunctions), then the root message ports.
  static void syncCompile(CppModelMapping& mapping);
  // MappingUtils::sync_TerminateFunction: the terminate entry follows the model's setting, then
  // "CppModelMappingSynced" fires, also for a mapping without a model.
  static void syncTerminateFunction(CppModelMapping& mapping);
  // MappingUtils::syncCompile: for a model of the KVB target the periodic entries follow the
  // compiled tasks; for every model the reset entries follow the compiled reset events.
  static void syncPeriodicAndResetFunctions(CppModelMapping& mapping);
  // MappingUtils::populateCImplementations: each function mapping with a prototype gets the C
  // implementation of it, for the first block (by identity) that defines or calls its function,
  // when the host may build one for that block. A prototype that does not parse raises its
  // error and leaves every mapping as it was.
  static void populateCImplementations(CppModelMapping& mapping);
};

}  // namespace codemapping_cpp
