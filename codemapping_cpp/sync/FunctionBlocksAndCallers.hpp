#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vantor/model.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// The blocks that the function pass takes part with: the model's function blocks and function
// callers that the host accepts, each kind in the order of a depth-first walk over the model.
// They stand for the model while its blocks stay as they were when noted.
class CODEMAPPING_API FunctionBlocksAndCallers {
 public:
  // Those of the whole model.
  static FunctionBlocksAndCallers of(const VNRootBD& model) {
    return of(model, [](VNBlock&) {});
  }
  // The same, showing `atRoot` each block of the root graph on the way: one walk then serves a
  // pass over the root graph too.
  template <class AtRoot>
  static FunctionBlocksAndCallers of(const VNRootBD& model, AtRoot&& atRoot) {
    FunctionBlocksAndCallers met(model);
    for (const auto& block : model.blocks()) {
      atRoot(*block);
      met.meetWithin(*block);
    }
    return met;
  }

  // Starts noting the blocks of a walk over `model`.
  explicit FunctionBlocksAndCallers(const VNRootBD& model);
  // Notes the block when it takes part: a function block or a function caller that the host
  // accepts (isValidVantorFcnBlk, isValidFcnCallerBlk); asked of every block of a walk.
  void meet(VNBlock& block) {
    if (!block.definesOrCallsFunction()) return;
    (block.getType() == VN_BLOCK_FUNCTION_CALLER ? callers_ : functionBlocks_).push_back(&block);
  }
  // Whether no block of the model came, went or changed since the walk.
  bool standsFor(const VNRootBD& model) const;
  // Function blocks, then callers; selector 0 gives the function blocks only, 1 the callers
  // only, -1 both.
  std::vector<VNBlock*> inOrder(int selector) const;

 private:
  // Meets the block and every block inside it, depth first.
  void meetWithin(VNBlock& block);

  std::uint64_t structureRevision_;
  std::vector<VNBlock*> functionBlocks_;
  std::vector<VNBlock*> callers_;
};

}  // namespace codemapping_cpp
