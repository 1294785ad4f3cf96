// How the code generator grows with the size of the model, beside a save of the same model: the
// whole generation in memory (compile, compile-time pass, validation, the class's texts and its
// checksum) of a mapped model whose ports are POSIX queues and DDS readers and writers.
#include <benchmark/benchmark.h>

#include <vantor/codegeneration.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/pluginapi.hpp>

#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"
#include "Sizes.hpp"
#include "frame/Registration.hpp"

namespace {

using bench::sizeOf;
using bench::sizes;

// The model as generation leaves it: the first generation's compile-time pass has given it its
// periodic functions, which the timed ones find in line.
bench::GeneratedModel generatedOnce(benchmark::State& state) {
  bench::GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  vn::installPluginOperations(QNHostOperations_codemapping_cpp());
  const vn::codegen::Generation first = vn::codegen::generateCode(*generated.model);
  if (!first.succeeded()) state.SkipWithError(first.problems.front().line().c_str());
  return generated;
}

void BM_GenerateCode(benchmark::State& state) {
  const bench::GeneratedModel generated = generatedOnce(state);
  for (auto _ : state) benchmark::DoNotOptimize(vn::codegen::generateCode(*generated.model));
  bench::reportBytesPerBlock(state, [&] { vn::codegen::generateCode(*generated.model); });
  state.SetComplexityN(state.range(0));
}

// What the generation is set beside: a save of the same model, in memory.
void BM_GenerateCodeFloor(benchmark::State& state) {
  const bench::GeneratedModel generated = generatedOnce(state);
  for (auto _ : state) benchmark::DoNotOptimize(vn::modelToText(*generated.model));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_GenerateCode)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateCodeFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
