// The whole-model pass of synchronisation at edit time, beside its floors: the first sync of a
// model, which makes every port mapping; a sync of a model synchronised already; and the same
// ports mapped one by one, as the host's notices of added blocks map them.
#include <benchmark/benchmark.h>

#include <new>
#include <unordered_map>
#include <vector>

#include <vantor/model.hpp>

#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace {

using bench::GeneratedModel;

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
}

std::size_t sizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

// Every block of the model, depth first, as a pass over the model's functions visits them.
template <class Visit>
void visitEveryBlock(const VNGraph& graph, const Visit& visit) {
  for (const auto& block : graph) {
    visit(*block);
    visitEveryBlock(block->children(), visit);
  }
}

// The generated model has its entry points and function mappings; the first sync makes the
// mapping of every root port, which the pause takes away again.
void BM_FirstSync(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  for (auto _ : state) {
    generated.mapping->sync();
    state.PauseTiming();
    bench::unmapRootPorts(generated);
    state.ResumeTiming();
  }
  bench::reportBytesPerBlock(state, [&] { generated.mapping->sync(); });
  bench::unmapRootPorts(generated);
  state.SetComplexityN(state.range(0));
}

// What the first sync cannot do without: a visit of every block and, per root port, one
// allocation of a port mapping's size and one hash insert.
void BM_FirstSyncFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  constexpr std::size_t kMappingSize =
      sizeof(codemapping_cpp::MessagePortMapping<codemapping_cpp::Inport>);
  std::unordered_map<const VNBlock*, void*> table;
  for (auto _ : state) {
    visitEveryBlock(generated.model->blocks(), [&table](const VNBlock& block) {
      if (bench::isRootPort(block)) table.emplace(&block, ::operator new(kMappingSize));
    });
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    for (const auto& [block, storage] : table) ::operator delete(storage);
    table = {};
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// A model synchronised already: the pass finds everything in its place.
void BM_Resync(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  generated.mapping->sync();
  for (auto _ : state) generated.mapping->sync();
  bench::reportBytesPerBlock(state, [&] { generated.mapping->sync(); });
  state.SetComplexityN(state.range(0));
}

// A visit of every block that tells what it is, and one lookup per block in a table of them
// all.
void BM_ResyncFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  std::unordered_map<const VNBlock*, const VNBlock*> table;
  visitEveryBlock(generated.model->blocks(),
                  [&table](const VNBlock& block) { table.emplace(&block, &block); });
  for (auto _ : state) {
    std::size_t found = 0;
    visitEveryBlock(generated.model->blocks(), [&](const VNBlock& block) {
      found += table.count(&block) + (bench::isRootPort(block) || block.definesOrCallsFunction());
    });
    benchmark::DoNotOptimize(found);
  }
  state.SetComplexityN(state.range(0));
}

// Every root port mapped by the host's notice of an added block, one after the other.
void BM_MapEveryPortOneByOne(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  std::vector<double> ports;
  for (const auto& block : generated.model->blocks())
    if (bench::isRootPort(*block)) ports.push_back(block->getHandle());
  for (auto _ : state) {
    for (const double port : ports) generated.mapping->mapBlock(port);
    state.PauseTiming();
    bench::unmapRootPorts(generated);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FirstSync)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSyncFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resync)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResyncFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryPortOneByOne)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
