// The whole-model pass of synchronisation at edit time, beside its floors: the first sync of a
// model, which makes every port mapping; a sync of a model synchronised already; and the same
// ports mapped one by one, as the host's notices of added blocks map them. Then the pass at
// compile time, which makes a step function per rate, beside its floor.
#include <benchmark/benchmark.h>

#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/model.hpp>
#include <vantorsupport/addresstable.hpp>

#include "Floor.hpp"
#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"
#include "Sizes.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace {

using bench::GeneratedModel;

using bench::sizeOf;
using bench::sizes;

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

// What the first sync cannot do without: a visit of every block and, per root port, a record of
// a port mapping's size in a reserved table.
template <bench::Records kRecords>
void timeFirstSyncFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  bench::timeRootPortFloor<kRecords>(
      state, generated.model->blocks(),
      [](const VNGraph& graph, const auto& visit) { bench::visitEveryBlock(graph, visit); });
}

void BM_FirstSyncTableFloor(benchmark::State& state) {
  timeFirstSyncFloor<bench::Records::Allocated>(state);
}

void BM_FirstSyncArenaFloor(benchmark::State& state) {
  timeFirstSyncFloor<bench::Records::Arena>(state);
}

// A model synchronised already: the pass finds everything in its place.
void BM_Resync(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  generated.mapping->sync();
  for (auto _ : state) generated.mapping->sync();
  bench::reportBytesPerBlock(state, [&] { generated.mapping->sync(); });
  state.SetComplexityN(state.range(0));
}

// A visit of every block that tells what it is, and one look-up per block in a reserved table
// of them all.
void BM_ResyncFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  const VNGraph& graph = generated.model->blocks();
  vn::AddressTable<const VNBlock*> table;
  table.reserve(generated.model->blockCount());
  bench::visitEveryBlock(graph, [&table](const VNBlock& block) { table.emplace(&block, &block); });
  for (auto _ : state) {
    std::size_t found = 0;
    bench::visitEveryBlock(graph, [&](const VNBlock& block) {
      found +=
          table.contains(&block) + (bench::isRootPort(block) || block.definesOrCallsFunction());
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

// Models of twice as many blocks as rates, multitasking, compiled once: each rate is a task.
void rateCounts(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t rates : {1000, 2000, 5000, 10000}) benchmark->Arg(rates);
  benchmark->Complexity()->Unit(benchmark::kMillisecond);
}

// Output and update are one step function unless `separate`.
bench::GeneratedModel compiledModel(std::size_t rates, bool separate = false) {
  bench::GeneratedModel generated = bench::generateModel(2 * rates, bench::kDefaultSeed, rates);
  generated.model->setSetting("CombineOutputUpdateFcns", !separate);
  vn::compile(*generated.model);
  return generated;
}

// The compile-time pass of a model whose mapping has no output functions yet: one is made per
// rate. The pause takes them away again.
void timeOutputFunctionsMade(benchmark::State& state, bench::GeneratedModel generated) {
  for (auto _ : state) {
    generated.mapping->syncCompile();
    state.PauseTiming();
    generated.mapping->getOutputFcnsVecMutable().clear(codemapping_cpp::Dropped::Destroyed);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// Each rate's one step function made, as its floor counts it.
void BM_CompileTimeSync(benchmark::State& state) {
  timeOutputFunctionsMade(state, compiledModel(sizeOf(state)));
}

// Output and update functions apart: each rate's output function made, and its update
// function, which the pause keeps, bound to its task again.
void BM_CompileTimeSyncKeepingUpdates(benchmark::State& state) {
  timeOutputFunctionsMade(state, compiledModel(sizeOf(state), true));
}

// The same pass again, on the mapping it left: every function is found by its task.
void BM_CompileTimeResync(benchmark::State& state) {
  bench::GeneratedModel generated = compiledModel(sizeOf(state));
  generated.mapping->syncCompile();
  for (auto _ : state) generated.mapping->syncCompile();
  state.SetComplexityN(state.range(0));
}

// What the first pass cannot do without: a visit of every task and, per task, a record of a
// periodic function's size in a reserved table.
template <bench::Records kRecords>
void timeCompileTimeSyncFloor(benchmark::State& state) {
  const bench::GeneratedModel generated = compiledModel(sizeOf(state));
  const std::vector<const vntp::Task*>& tasks =
      generated.model->getCompBd()->taskConnectivityGraph().getRootTask().getChildren();
  using Records = bench::RecordKeeper<sizeof(codemapping_cpp::PeriodicFunctionMapping), kRecords>;
  bench::timeFloor<Records>(state, [&tasks](Records& records) {
    records.reserve(tasks.size());
    for (const vntp::Task* task : tasks) records.keep(task);
  });
}

void BM_CompileTimeSyncTableFloor(benchmark::State& state) {
  timeCompileTimeSyncFloor<bench::Records::Allocated>(state);
}

void BM_CompileTimeSyncArenaFloor(benchmark::State& state) {
  timeCompileTimeSyncFloor<bench::Records::Arena>(state);
}

BENCHMARK(BM_FirstSync)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSyncTableFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSyncArenaFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resync)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResyncFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryPortOneByOne)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileTimeSync)->Apply(rateCounts);
BENCHMARK(BM_CompileTimeSyncKeepingUpdates)->Apply(rateCounts);
BENCHMARK(BM_CompileTimeResync)->Apply(rateCounts);
BENCHMARK(BM_CompileTimeSyncTableFloor)->Apply(rateCounts);
BENCHMARK(BM_CompileTimeSyncArenaFloor)->Apply(rateCounts);

}  // namespace
