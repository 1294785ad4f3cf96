#pragma once

namespace codemapping_cpp {

class CppModelMapping;

// The whole-model pass at edit time, which MappingUtils::runWholeModelPass and the model
// mapping's "sync" reach: for a model of the KVB target, the legacy function-prototype control
// object is taken over, the initialize entry made sure of, the root-port lists, the terminate entry
// and the function list brought in line, and "CppModelMappingSynced" fired. Listeners may change
// the mapping in between; one that destroys it ends the pass.
class ModelSync {
 public:
  static void runWholeModelPass(CppModelMapping& mapping);
  // The function pass over function blocks and callers both, as the host asks for it.
  static void syncFunctionsAndCallers(CppModelMapping& mapping);
};

}  // namespace codemapping_cpp
