#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"
#include "mapping/OwnedEntries.hpp"
#include "sync/DefaultPrototypes.hpp"
#include "sync/FunctionBlocksAndCallers.hpp"
#include "sync/RootPorts.hpp"

class VNBlock;

namespace codemapping_cpp {

class BlockMapping;
class CppModelMapping;
class EntryPointMapping;
class PeriodicFunctionMapping;
class VantorFunctionMapping;

// The mappings the function pass keeps, in the order it first meets their names, found by
// name. It owns the mappings it made until they join the model mapping's list; links to the
// others read as gone when a script function the pass calls destroys one.
template <class F>
class KeptFunctions {
 public:
  // The entry of a name: a link to the kept mapping of the name, else an empty one that keeping
  // a mapping of that name fills. One look-up per block, whether its function is kept or not.
  vn::mi::WeakRef<F>& entryOf(const std::u16string& name) { return byName_[name]; }
  // Room for the names of `blocks` blocks, so that the pass grows nothing on the way.
  void reserve(std::size_t blocks) {
    kept_.reserve(blocks);
    byName_.reserve(blocks);
  }
  void keep(F* mapping, vn::mi::WeakRef<F>& entry) {
    kept_.emplace_back(mapping);
    entry.reset(mapping);
  }
  void keepMade(std::unique_ptr<F> made, vn::mi::WeakRef<F>& entry) {
    keep(made.get(), entry);
    made_.push_back(std::move(made));
  }
  // The list holds what was kept from now on; what it held besides is destroyed.
  void commitTo(OwningList<F>& list) {
    std::vector<F*> entries;
    for (const vn::mi::WeakRef<F>& mapping : kept_)
      if (F* alive = mapping.get()) entries.push_back(alive);
    list.rebuild(entries, Dropped::Destroyed);
    for (std::unique_ptr<F>& made : made_) static_cast<void>(made.release());  // the list's now
    made_.clear();
  }

 private:
  std::vector<vn::mi::WeakRef<F>> kept_;
  std::unordered_map<std::u16string, vn::mi::WeakRef<F>> byName_;
  std::vector<std::unique_ptr<F>> made_;
};

// The synchronisation algorithms, written over the block-mapping type B, the model-mapping type
// M and the function-mapping type F, and instantiated once each for this library's classes.
// A model mapping without a model, a handle that names no block of its model and a block of a
// type an operation does not handle are left alone. Each pass collects what it keeps and
// rebuilds a list once, at its end; events of additions fire after that, removals while the
// object removed still exists.
namespace MappingServices {

// The whole-model pass over the root ports: the inport, outport and function-call lists follow
// the root graph, each block keeping its listed mapping, else the one attached to it, else a
// new one with its defaults. Mappings no longer kept are dropped silently and stay with their
// blocks. Then the initialize entry is made sure of. The ports are those a walk noted, while
// they stand for the model (else a walk of its own finds them).
template <class B, class M, class F>
CODEMAPPING_API void runRootPortPass(M* mapping, const RootPorts& noted);

// Makes sure the one-shot list has its initialize entry: a new one is mapped, listed, then
// announced by "EPFMappingEntityAdded".
template <class F, class M>
CODEMAPPING_API void createInitializeFunctionIfMissing(M* mapping);

// The terminate entry follows the model's setting: made, mapped for the task `tid` (none when
// it is negative), listed and announced when the model includes a terminate function and the
// list lacks it; taken out and announced when the model does not.
template <class F, class M>
CODEMAPPING_API void populateTerminateFunction(M* mapping, int tid);

// The reset list holds one entry per reset event of the model's compiled form, in TID order:
// the listed entry of the event's name (the later of two), else a new one mapped for the
// event's TID. Entries of other names, and entries dropped for another of their name, are
// destroyed. Without a current compiled form nothing changes. No event fires. The answer is
// whether an entry was made or the number of entries changed; with `detectOnly` nothing
// changes and the answer is whether it would.
template <class F, class M>
CODEMAPPING_API bool resetFunctionHelper(M* mapping, bool detectOnly);

// A block was added or changed: a root port gets its mapping listed (mapIOBlock for message
// ports), a function block or caller its function's mapping. Each addition fires its event.
template <class B, class M, class F>
CODEMAPPING_API void mapBlock(M* mapping, double blockHandle);
template <class B, class M>
CODEMAPPING_API void mapIOBlock(M* mapping, double blockHandle);

// A block goes or changes: its mapping leaves its list, announced, and is destroyed; a function's
// mapping only when the host says no other block keeps the function.
template <class B, class M, class F>
CODEMAPPING_API void unmapBlock(M* mapping, double blockHandle);
template <class B, class M>
CODEMAPPING_API void unmapIOBlock(M* mapping, double blockHandle);

// The function pass: the function list holds one mapping per function that a function block
// or a caller of the model carries, function blocks first (`selector` 0 takes only function
// blocks, 1 only callers, -1 both). With `detectOnly` nothing changes and the answer is whether
// the list would; otherwise the answer is false. A model that defines and calls no function
// leaves the list as it is.
template <class F, class M>
CODEMAPPING_API bool VnFcnAndCallerHelper(M* mapping, int selector, bool detectOnly);
// The same with the blocks that a walk noted, while they stand for the model (else a walk of
// its own finds them), and the default prototypes asked for them in advance.
template <class F, class M>
CODEMAPPING_API bool VnFcnAndCallerHelper(M* mapping, int selector, bool detectOnly,
                                          const FunctionBlocksAndCallers& noted,
                                          DefaultPrototypes& prototypes);

// One block of the function pass: the mapping of its function joins `kept` unless it is kept
// already; a mapping of `existing` or a kept one gets the block's default prototype if its own
// is empty, and a new one its defaults.
template <class M, class F>
CODEMAPPING_API void updateFcnCallerMappingVectorForBlock(M* mapping, KeptFunctions<F>& kept,
                                                          const OwningList<F>& existing,
                                                          VNBlock* block);
// The same taking the default prototypes it needs from `prototypes`.
template <class M, class F>
CODEMAPPING_API void updateFcnCallerMappingVectorForBlock(M* mapping, KeptFunctions<F>& kept,
                                                          const OwningList<F>& existing,
                                                          VNBlock* block,
                                                          DefaultPrototypes& prototypes);

// The step pass at compile time: the output list (and, while output and update are separate,
// the update list) holds one periodic function per task of the compiled model that runs
// periodically, in task order. A listed function keeps its object, code function name and
// prototype while its task exists (found by its task identifier, else by its rate); a new
// task gets a new function, announced by "EPFMappingEntityAdded"; a function whose task went
// is announced by "EPFMappingEntityDeleted" and destroyed. The second of two functions of one
// task, and the update functions once output and update are combined, are destroyed silently.
// Nothing changes without a current compiled form. The lists change at the pass's end, before
// its events fire; a pass that raises leaves them as they were. With `detectOnly` nothing
// changes and the answer is whether the lists would; otherwise the answer is false.
template <class P, class M>
CODEMAPPING_API bool StepFunctionsHelper(M* mapping, bool detectOnly);

// Rates a deployment may be constrained to, with their indexes.
using RateConstraints = std::vector<std::pair<vnexec::sto::RateSpec, std::int32_t>>;

// Binds a periodic function to a task: its rate (a continuous task's is the fundamental step
// at offset 0), the task identifier and the partition name (empty for a task that is no
// partition); its deployment, while timing services take part in code generation, runs at the
// periodic rate, constrained to the first of `constraints` with the function's rate if any.
template <class P>
CODEMAPPING_API void UpdateStepFunctionProperties(P* mapping, const vntp::Task& task,
                                                  double fundamentalStep,
                                                  const RateConstraints& constraints);

// Destroys a periodic function that no list holds; with `announce`, first fires
// "EPFMappingEntityDeleted" for it with TID -1, as the model is set now. Null does nothing.
template <class P, class M>
CODEMAPPING_API void deleteEntryPointRecord(P* function, M* mapping, bool announce);

// Destroys every entry of a list, last first, without an event. `T` is the entries' pointer
// type.
template <class T>
CODEMAPPING_API void clearMappingVector(OwningList<std::remove_pointer_t<T>>& list);

// Announces the removal of `count` periodic functions: one, as the single-tasking model's;
// more, as a multitasking model's with TIDs 0 to count - 1.
template <class M>
CODEMAPPING_API void fireDeleteEventsForAllPeriodicFunctions(M* mapping, std::uint64_t count,
                                                             bool combined);

extern template bool StepFunctionsHelper<PeriodicFunctionMapping, CppModelMapping>(CppModelMapping*,
                                                                                   bool);
extern template void UpdateStepFunctionProperties<PeriodicFunctionMapping>(PeriodicFunctionMapping*,
                                                                           const vntp::Task&,
                                                                           double,
                                                                           const RateConstraints&);
extern template void deleteEntryPointRecord<PeriodicFunctionMapping, CppModelMapping>(
    PeriodicFunctionMapping*, CppModelMapping*, bool);
extern template void clearMappingVector<PeriodicFunctionMapping*>(
    OwningList<PeriodicFunctionMapping>&);
extern template void fireDeleteEventsForAllPeriodicFunctions<CppModelMapping>(CppModelMapping*,
                                                                              std::uint64_t, bool);

extern template void runRootPortPass<BlockMapping, CppModelMapping, EntryPointMapping>(
    CppModelMapping*, const RootPorts&);
extern template void createInitializeFunctionIfMissing<EntryPointMapping, CppModelMapping>(
    CppModelMapping*);
extern template void populateTerminateFunction<EntryPointMapping, CppModelMapping>(CppModelMapping*,
                                                                                   int);
extern template bool resetFunctionHelper<EntryPointMapping, CppModelMapping>(CppModelMapping*,
                                                                             bool);
extern template void mapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, double);
extern template void mapIOBlock<BlockMapping, CppModelMapping>(CppModelMapping*, double);
extern template void unmapBlock<BlockMapping, CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, double);
extern template void unmapIOBlock<BlockMapping, CppModelMapping>(CppModelMapping*, double);
extern template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(CppModelMapping*,
                                                                                  int, bool);
extern template bool VnFcnAndCallerHelper<VantorFunctionMapping, CppModelMapping>(
    CppModelMapping*, int, bool, const FunctionBlocksAndCallers&, DefaultPrototypes&);
extern template void updateFcnCallerMappingVectorForBlock<CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, KeptFunctions<VantorFunctionMapping>&,
    const OwningList<VantorFunctionMapping>&, VNBlock*);
extern template void updateFcnCallerMappingVectorForBlock<CppModelMapping, VantorFunctionMapping>(
    CppModelMapping*, KeptFunctions<VantorFunctionMapping>&,
    const OwningList<VantorFunctionMapping>&, VNBlock*, DefaultPrototypes&);

}  // namespace MappingServices

}  // namespace codemapping_cpp
