// How the mapping's passes and single operations grow with the size of the model. Set-up and
// teardown stay outside the timings; the report ends with the fitted growth exponents and the
// mapping of every root port, the loads and the save set beside their floors.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>

#include "Floor.hpp"
#include "GrowthReporter.hpp"
#include "HeapMeter.hpp"
#include "ModelGenerator.hpp"
#include "Sizes.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace {

using bench::GeneratedModel;
using codemapping_cpp::CppModelMapping;
using codemapping_cpp::VantorFunctionMapping;

using bench::sizeOf;
using bench::sizes;

// ---- Mapping every root port, and its floor

void BM_MapEveryRootPort(benchmark::State& state) {
  GeneratedModel generated = bench::generateModel(sizeOf(state));
  for (auto _ : state) {
    bench::mapRootPorts(generated);
    state.PauseTiming();
    bench::unmapRootPorts(generated);
    state.ResumeTiming();
  }
  bench::reportBytesPerBlock(state, [&] { bench::mapRootPorts(generated); });
  bench::unmapRootPorts(generated);
  state.SetComplexityN(state.range(0));
}

// What mapping the root ports cannot do without: a visit of every block of the root graph and,
// per root port, one allocation of a port mapping's size and one hash insert.
constexpr std::size_t kMappingSize =
    sizeof(codemapping_cpp::MessagePortMapping<codemapping_cpp::Inport>);

void BM_MapEveryRootPortFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  bench::timeFloor(state, [&](bench::FloorTable& table) {
    for (const auto& block : generated.model->blocks())
      if (bench::isRootPort(*block)) bench::keepRecord(table, *block, kMappingSize);
  });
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

// ---- Saving and loading, each beside the plain JSON pass over the same text

// The file of the generated model without its mapping, or with it.
std::string plainModelText(std::size_t blockCount) {
  GeneratedModel generated = bench::generateModel(blockCount);
  generated.model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
  return vn::modelToText(*generated.model);
}

std::string mappedModelText(std::size_t blockCount) {
  return vn::modelToText(*bench::generateMappedModel(blockCount).model);
}

void timeLoad(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::unique_ptr<VNRootBD> loaded = vn::loadModelText(text, "bench.json");
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  bench::reportBytesPerBlock(state, [&] { vn::loadModelText(text, "bench.json"); });
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
  state.SetComplexityN(state.range(0));
}

// What reading the text cannot do without: one pass of nlohmann's parser building its tree.
void timeParse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    nlohmann::json tree = nlohmann::json::parse(text);
    state.PauseTiming();
    tree = nullptr;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
  state.SetComplexityN(state.range(0));
}

void BM_LoadModel(benchmark::State& state) { timeLoad(state, plainModelText(sizeOf(state))); }

void BM_LoadModelFloor(benchmark::State& state) { timeParse(state, plainModelText(sizeOf(state))); }

void BM_LoadMappedModel(benchmark::State& state) {
  timeLoad(state, mappedModelText(sizeOf(state)));
}

void BM_LoadMappedModelFloor(benchmark::State& state) {
  timeParse(state, mappedModelText(sizeOf(state)));
}

void BM_SaveModel(benchmark::State& state) {
  const GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(vn::modelToText(*generated.model));
  bench::reportBytesPerBlock(state, [&] { vn::modelToText(*generated.model); });
  state.SetComplexityN(state.range(0));
}

// What writing the text cannot do without: nlohmann's dump(2) of a tree equal to the saved one.
void BM_SaveModelFloor(benchmark::State& state) {
  const auto tree = nlohmann::ordered_json::parse(mappedModelText(sizeOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(tree.dump(2));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MapEveryRootPort)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryRootPortFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveFunctionMapping)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveMappedPort)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveModelFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModelFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMappedModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMappedModelFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::GrowthReporter reporter({{"BM_MapEveryRootPort", "BM_MapEveryRootPortFloor"},
                                  {"BM_CompileModel", "BM_CompileModelFloor"},
                                  {"BM_LoadModel", "BM_LoadModelFloor"},
                                  {"BM_LoadMappedModel", "BM_LoadMappedModelFloor"},
                                  {"BM_SaveModel", "BM_SaveModelFloor"},
                                  {"BM_GenerateCode", "BM_GenerateCodeFloor"},
                                  {"BM_FirstSync", "BM_FirstSyncFloor"},
                                  {"BM_FirstSync", "BM_MapEveryRootPortFloor"},
                                  {"BM_Resync", "BM_ResyncFloor"},
                                  {"BM_MapEveryPortOneByOne", "BM_FirstSync"},
                                  {"BM_StructuralChecksum", "BM_StructuralChecksumFloor"},
                                  {"BM_CompileTimeSync", "BM_CompileTimeSyncFloor"},
                                  {"BM_CompileTimeSyncKeepingUpdates", "BM_CompileTimeSyncFloor"},
                                  {"BM_CompileTimeResync", "BM_CompileTimeSyncFloor"}},
                                 isatty(fileno(stdout))
                                     ? benchmark::ConsoleReporter::OO_ColorTabular
                                     : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
