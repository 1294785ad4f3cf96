// How the mapping's passes and single operations grow with the size of the model. Set-up and
// teardown stay outside the timings; the report ends with the fitted growth exponents and the
// mapping of every root port set beside its floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>

#include "GrowthReporter.hpp"
#include "ModelGenerator.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace {

using bench::GeneratedModel;
using codemapping_cpp::CppModelMapping;
using codemapping_cpp::VantorFunctionMapping;

// Models of 1k, 10k and 100k blocks, or as many function mappings.
void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
}

std::size_t sizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

// ---- Mapping every root port, and its floor

void BM_MapEveryRootPort(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  for (auto _ : state) {
    bench::mapRootPorts(generated);
    state.PauseTiming();
    bench::unmapRootPorts(generated);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// What mapping the root ports cannot do without: a visit of every block of the root graph and,
// per root port, one allocation of a port mapping's size and one hash insert.
constexpr std::size_t kMappingSize =
    sizeof(codemapping_cpp::MessagePortMapping<codemapping_cpp::Inport>);
using FloorTable = std::unordered_map<const VNBlock*, void*>;

void floorPass(const VNRootBD& model, FloorTable& table) {
  for (const auto& block : model.blocks())
    if (bench::isRootPort(*block)) table.emplace(block.get(), ::operator new(kMappingSize));
}

void BM_MapEveryRootPortFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  FloorTable table;
  for (auto _ : state) {
    floorPass(*generated.model, table);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    for (const auto& [block, storage] : table) ::operator delete(storage);
    table = FloorTable();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- One function mapping among many, found by name

// A model mapping with `count` function mappings fn0, fn1, ... and a caller of the last.
struct FunctionMappings {
  explicit FunctionMappings(std::size_t count)
      : generated(bench::generateModel(0)), lastName(bench::numbered(u"fn", count - 1)) {
    for (std::size_t i = 0; i < count; ++i) add(bench::numbered(u"fn", i));
    VNBlockSpec caller;
    caller.type = VN_BLOCK_FUNCTION_CALLER;
    caller.name = u"CallLast";
    caller.functionName = lastName;
    callerOfLast = &generated.model->addBlock(std::move(caller));
  }
  CppModelMapping& mapping() const { return *generated.mapping; }
  void add(const std::u16string& name) {
    auto* made = new VantorFunctionMapping(name);
    made->setParentMapping(generated.mapping);
    bench::appendToList(mapping().getVnFcnsVecMutable(), made);
  }

  GeneratedModel generated;
  const std::u16string lastName;
  const VNBlock* callerOfLast = nullptr;
};

void BM_AddFunctionMapping(benchmark::State& state) {
  const FunctionMappings fixture(sizeOf(state));
  const std::u16string added = u"added";
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.mapping().addVantorFunctionMapping(added, nullptr));
    state.PauseTiming();
    fixture.mapping().removeVantorFunctionMapping(added);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_FindFunctionMapping(benchmark::State& state) {
  const FunctionMappings fixture(sizeOf(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(CppModelMapping::findMappingAssociatedWithBlock(
        fixture.mapping().getVnFcnsVecMutable(), fixture.callerOfLast));
  }
  state.SetComplexityN(state.range(0));
}

void BM_RemoveFunctionMapping(benchmark::State& state) {
  FunctionMappings fixture(sizeOf(state));
  for (auto _ : state) {
    fixture.mapping().removeVantorFunctionMapping(fixture.lastName);
    state.PauseTiming();
    fixture.add(fixture.lastName);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- Removing one mapped port

// The last root Inport that emits no function calls: its mapping is listed last.
VNBlock* lastMessageInport(const VNRootBD& model) {
  VNBlock* last = nullptr;
  for (const auto& block : model.blocks())
    if (block->getType() == VN_BLOCK_INPORT && !block->isRootFunctionCallInport())
      last = block.get();
  return last;
}

void BM_RemoveMappedPort(benchmark::State& state) {
  GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  VNBlock* port = lastMessageInport(*generated.model);
  for (auto _ : state) {
    const VNBlockSpec removed = port->spec();
    generated.model->removeBlock(*port);
    state.PauseTiming();
    port = &generated.model->addBlock(removed);
    bench::mapRootPort(*generated.mapping, *port);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- Saving and loading

void BM_SaveModel(benchmark::State& state) {
  const GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(vn::modelToText(*generated.model));
  state.SetComplexityN(state.range(0));
}

void BM_LoadModel(benchmark::State& state) {
  const std::string text = vn::modelToText(*bench::generateMappedModel(sizeOf(state)).model);
  for (auto _ : state) {
    std::unique_ptr<VNRootBD> loaded = vn::loadModelText(text, "bench.json");
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MapEveryRootPort)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryRootPortFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveMappedPort)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::GrowthReporter reporter({{"BM_MapEveryRootPort", "BM_MapEveryRootPortFloor"},
                                  {"BM_FirstSync", "BM_FirstSyncFloor"},
                                  {"BM_FirstSync", "BM_MapEveryRootPortFloor"},
                                  {"BM_Resync", "BM_ResyncFloor"},
                                  {"BM_MapEveryPortOneByOne", "BM_FirstSync"}},
                                 isatty(fileno(stdout))
                                     ? benchmark::ConsoleReporter::OO_ColorTabular
                                     : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
