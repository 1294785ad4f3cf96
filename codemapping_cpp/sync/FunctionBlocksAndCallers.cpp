#include "sync/FunctionBlocksAndCallers.hpp"

namespace codemapping_cpp {

namespace {

constexpr int kFunctionBlocksOnly = 0;
constexpr int kCallersOnly = 1;

}  // namespace

void FunctionBlocksAndCallers::meetWithin(VNBlock& block) {
  meet(block);
  vn::walkBlocks(block.children(), [this](VNBlock& inside) { meet(inside); });
}

// Read before the walk starts, so a structure change during the walk also makes standsFor answer
// false.
FunctionBlocksAndCallers::FunctionBlocksAndCallers(const VNRootBD& model)
    : structureRevision_(model.getStructureRevision()) {}

bool FunctionBlocksAndCallers::standsFor(const VNRootBD& model) const {
  return model.getStructureRevision() == structureRevision_;
}

std::vector<VNBlock*> FunctionBlocksAndCallers::inOrder(int selector) const {
  std::vector<VNBlock*> blocks;
  // Each test only excludes the other kind, so -1 passes both.
  if (selector != kCallersOnly) blocks = functionBlocks_;
  if (selector != kFunctionBlocksOnly)
    blocks.insert(blocks.end(), callers_.begin(), callers_.end());
  return blocks;
}

}  // namespace codemapping_cpp
