#pragma once

// The walks over a model's blocks that the benchmarks' passes and floors share.
#include <vantor/model.hpp>

#include "support/Prefetch.hpp"

namespace bench {

// The blocks of a graph in order. The graph is a list of blocks far apart: the lines that a
// visit reads of a block are fetched a few blocks ahead, through the plug-in's support layer, as
// the passes over a model fetch them.
template <class Visit>
void visitFetchingAhead(const VNGraph& graph, Visit visit) {
  constexpr int kFetchAhead = 4;
  codemapping_cpp::visitPrefetched(
      graph, kFetchAhead,
      [](const auto& block) {
        codemapping_cpp::prefetch(*block);
        codemapping_cpp::prefetch(block->spec().type);
        codemapping_cpp::prefetch(block->children());
      },
      [&visit](const auto& block) { visit(*block); });
}

// Every block of the model, depth first, as a pass over the model's functions visits them.
template <class Visit>
void visitEveryBlock(const VNGraph& graph, const Visit& visit) {
  visitFetchingAhead(graph, [&visit](const VNBlock& block) {
    visit(block);
    if (!block.children().empty()) visitEveryBlock(block.children(), visit);
  });
}

}  // namespace bench
