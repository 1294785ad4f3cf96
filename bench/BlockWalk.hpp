#pragma once

// The walks over a model's blocks that the benchmarks' passes and floors share.
#include <vantor/model.hpp>

namespace bench {

// The blocks of a graph in order. The graph is a list of blocks far apart: the lines that a
// visit reads of a block are fetched a few blocks ahead, as the passes over a model fetch them.
template <class Visit>
void visitFetchingAhead(const VNGraph& graph, Visit visit) {
  constexpr int kFetchAhead = 4;
  auto ahead = graph.begin();
  const auto fetch = [&ahead] {
    const VNBlock& block = **ahead++;
    __builtin_prefetch(&block);
    __builtin_prefetch(&block.spec().type);
    __builtin_prefetch(&block.children());
  };
  for (int i = 0; i < kFetchAhead && ahead != graph.end(); ++i) fetch();
  for (const auto& block : graph) {
    if (ahead != graph.end()) fetch();
    visit(*block);
  }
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
