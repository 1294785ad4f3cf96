// How the compile step grows with the size of the model, beside its floor: a model of 10k to
// 100k blocks at 1k rates, multitasking, so that the rate table and the task graph have 1k
// entries whatever the size.
#include <benchmark/benchmark.h>

#include <memory>

#include <vantor/compiledmodel.hpp>

#include "Floor.hpp"
#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"

namespace {

constexpr std::size_t kRates = 1000;

void blockCounts(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t blocks : {10000, 20000, 50000, 100000}) benchmark->Arg(blocks);
  benchmark->Complexity()->Unit(benchmark::kMillisecond);
}

void BM_CompileModel(benchmark::State& state) {
  const bench::GeneratedModel generated =
      bench::generateModel(static_cast<std::size_t>(state.range(0)), bench::kDefaultSeed, kRates);
  // The first compile gives the rates their task identifiers; the timed ones find them.
  std::shared_ptr<const VNCompBD> previous = vn::compile(*generated.model);
  for (auto _ : state) {
    std::shared_ptr<const VNCompBD> compiled = vn::compile(*generated.model);
    state.PauseTiming();
    previous = std::move(compiled);  // the one before goes outside the timing
    state.ResumeTiming();
  }
  bench::reportBytesPerBlock(state, [&] { vn::compile(*generated.model); });
  state.SetComplexityN(state.range(0));
}

// What compiling cannot do without: a visit of every block, depth first, with a record of a
// compiled block's size each in a reserved table.
void BM_CompileModelArenaFloor(benchmark::State& state) {
  const bench::GeneratedModel generated =
      bench::generateModel(static_cast<std::size_t>(state.range(0)), bench::kDefaultSeed, kRates);
  using Records = bench::RecordKeeper<sizeof(VNCompBlock), bench::Records::Arena>;
  bench::timeFloor<Records>(state, [&generated](Records& records) {
    records.reserve(generated.model->blockCount());
    bench::visitEveryBlock(generated.model->blocks(),
                           [&records](const VNBlock& block) { records.keep(&block); });
  });
}

BENCHMARK(BM_CompileModel)->Apply(blockCounts);
BENCHMARK(BM_CompileModelArenaFloor)->Apply(blockCounts);

}  // namespace
