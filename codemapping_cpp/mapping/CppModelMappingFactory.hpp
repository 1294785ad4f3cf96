#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/Export.hpp"

class VNBlock;

namespace codemapping_cpp {

class CppModelMapping;
class EntryPointMapping;
class FunctionPrototype;
class PeriodicFunctionMapping;
class VantorFunctionMapping;

// Makes the entry-point, periodic, reset and function-block mappings of a model mapping with
// their model-side names, linked to the model mapping and not yet in any of its lists (the
// caller owns them). Names are pre-filled from the model's legacy function-prototype control
// object where there is one. Fires no event.
class CODEMAPPING_API CppModelMappingFactory {
 public:
  EntryPointMapping* makeInitializeFcn(CppModelMapping* mapping) const;
  EntryPointMapping* makeTerminateFcn(CppModelMapping* mapping) const;
  EntryPointMapping* makeResetFcn(CppModelMapping* mapping, const std::string& name) const;
  // Named `baseName` followed by the task number unless `noSuffix`.
  PeriodicFunctionMapping* makePeriodicFcn(CppModelMapping* mapping, int taskNumber, bool noSuffix,
                                           const std::string& baseName) const;
  // With `inherit`, a new step or output function takes the code function text of the only
  // output function there is.
  PeriodicFunctionMapping* makeStepFcn(CppModelMapping* mapping, int taskNumber, bool noSuffix,
                                       bool inherit) const;
  PeriodicFunctionMapping* makeOutputFcn(CppModelMapping* mapping, int taskNumber, bool noSuffix,
                                         bool inherit) const;
  PeriodicFunctionMapping* makeUpdateFcn(CppModelMapping* mapping, int taskNumber,
                                         bool noSuffix) const;
  // Kind 0 step, 1 output, 2 update (null for another kind), with `inherit` taking the code
  // function text of `onlyOutput`: a pass that rebuilds the output list names the only output
  // function it holds so far, which the model mapping's list is not yet.
  PeriodicFunctionMapping* makePeriodicFcnOfKind(CppModelMapping* mapping, int kind, int taskNumber,
                                                 bool noSuffix, bool inherit,
                                                 const PeriodicFunctionMapping* onlyOutput) const;
  // Named after the function the block defines, with the block's default prototype.
  VantorFunctionMapping* makeVantorFunction(CppModelMapping* mapping, const VNBlock* block) const;
  // The same with a default prototype asked before.
  VantorFunctionMapping* makeVantorFunction(CppModelMapping* mapping, const VNBlock* block,
                                            std::unique_ptr<FunctionPrototype> prototype) const;
  // The block's default prototype by the host's script; a script error raises.
  FunctionPrototype* getCodePrototypeForVantorFunction(const VNBlock* block,
                                                       bool noReturnedValue) const;

 private:
  PeriodicFunctionMapping* makeNamedPeriodicFcn(CppModelMapping* mapping, int taskNumber,
                                                bool noSuffix, std::u16string_view baseName) const;
  PeriodicFunctionMapping* makeStepOrOutputFcn(CppModelMapping* mapping, int taskNumber,
                                               bool noSuffix, bool inherit,
                                               std::u16string_view baseName,
                                               const PeriodicFunctionMapping* onlyOutput) const;
};

}  // namespace codemapping_cpp
