// How the mapping's passes and single operations grow with the size of the model. Set-up and
// teardown stay outside the timings; the report ends with the fitted growth exponents and the
// mapping of every root port, the loads and the save set beside their floors.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <simdjson.h>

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

using bench::operationSizes;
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

// What mapping the root ports cannot do without: a visit of the blocks of the root graph and, per
// root port, a record of a port mapping's size in a reserved table.
template <bench::Records kRecords>
void timeMapEveryRootPortFloor(benchmark::State& state) {
  const GeneratedModel generated = bench::generateModel(sizeOf(state));
  bench::timeRootPortFloor<kRecords>(
      state, generated.model->blocks(),
      [](const VNGraph& graph, const auto& visit) { bench::visitFetchingAhead(graph, visit); });
}

void BM_MapEveryRootPortTableFloor(benchmark::State& state) {
  timeMapEveryRootPortFloor<bench::Records::Allocated>(state);
}

void BM_MapEveryRootPortArenaFloor(benchmark::State& state) {
  timeMapEveryRootPortFloor<bench::Records::Arena>(state);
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
  // The texts of 1M blocks are larger than a model file may be by default.
  vn::setMaxModelFileSize(std::max<std::uintmax_t>(vn::kDefaultMaxModelFileSize, text.size()));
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

// Reads every value of the tree, every key and every text, number and literal: what a reader
// that builds a model from it reads at least.
std::size_t visitEveryValue(simdjson::dom::element value) {
  using Type = simdjson::dom::element_type;
  std::size_t read = 0;
  switch (value.type()) {
    case Type::ARRAY: {
      const simdjson::dom::array items = value.get_array().value_unsafe();
      for (const simdjson::dom::element item : items) read += visitEveryValue(item);
      return read;
    }
    case Type::OBJECT: {
      const simdjson::dom::object members = value.get_object().value_unsafe();
      for (const simdjson::dom::key_value_pair member : members)
        read += member.key.size() + visitEveryValue(member.value);
      return read;
    }
    case Type::STRING:
      return value.get_string().value_unsafe().size();
    case Type::INT64:
      return static_cast<std::size_t>(value.get_int64().value_unsafe());
    case Type::UINT64:
      return static_cast<std::size_t>(value.get_uint64().value_unsafe());
    case Type::DOUBLE:
      return static_cast<std::size_t>(value.get_double().value_unsafe() != 0.0);
    case Type::BOOL:
      return static_cast<std::size_t>(value.get_bool().value_unsafe());
    case Type::NULL_VALUE:
      return 0;
  }
  return read;
}

// What reading the text cannot do without: simdjson's DOM parse of the same bytes, by a parser
// kept from load to load as simdjson is meant to be used, and a visit of every value it gives.
void timeParse(benchmark::State& state, const std::string& text) {
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  if (const auto error = parser.allocate(padded.size()))
    state.SkipWithError(simdjson::error_message(error));
  for (auto _ : state) {
    simdjson::dom::element root;
    if (const auto error = parser.parse(padded).get(root)) {
      state.SkipWithError(simdjson::error_message(error));
      break;
    }
    benchmark::DoNotOptimize(visitEveryValue(root));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
  state.SetComplexityN(state.range(0));
}

void BM_LoadModel(benchmark::State& state) { timeLoad(state, plainModelText(sizeOf(state))); }

void BM_LoadModelSimdjsonFloor(benchmark::State& state) {
  timeParse(state, plainModelText(sizeOf(state)));
}

void BM_LoadMappedModel(benchmark::State& state) {
  timeLoad(state, mappedModelText(sizeOf(state)));
}

void BM_LoadMappedModelSimdjsonFloor(benchmark::State& state) {
  timeParse(state, mappedModelText(sizeOf(state)));
}

void BM_SaveModel(benchmark::State& state) {
  const GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(vn::modelToText(*generated.model));
  bench::reportBytesPerBlock(state, [&] { vn::modelToText(*generated.model); });
  state.SetComplexityN(state.range(0));
}

// What writing the text cannot do without: RapidJSON's PrettyWriter, indenting by two blanks,
// writing a tree equal to the saved one into a buffer of its own; it checks first that it writes
// the saved text.
void BM_SaveModelRapidjsonFloor(benchmark::State& state) {
  const std::string saved = mappedModelText(sizeOf(state));
  rapidjson::Document tree;
  tree.Parse(saved.data(), saved.size());
  const auto written = [&tree] {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    tree.Accept(writer);
    return buffer;
  };
  if (tree.HasParseError() || std::string(written().GetString()) + "\n" != saved)
    state.SkipWithError("RapidJSON does not write the saved text");
  for (auto _ : state) benchmark::DoNotOptimize(written().GetSize());
  state.SetBytesProcessed(static_cast<std::int64_t>(saved.size() * state.iterations()));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MapEveryRootPort)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryRootPortTableFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEveryRootPortArenaFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFunctionMapping)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFunctionMapping)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveFunctionMapping)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveMappedPort)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveModelRapidjsonFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModelSimdjsonFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMappedModel)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMappedModelSimdjsonFloor)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A pass's first floor is the one its summary row and its goal set it beside.
  bench::GrowthReporter reporter(
      {{"BM_MapEveryRootPort", "BM_MapEveryRootPortArenaFloor"},
       {"BM_MapEveryRootPort", "BM_MapEveryRootPortTableFloor"},
       {"BM_CompileModel", "BM_CompileModelArenaFloor"},
       {"BM_LoadModel", "BM_LoadModelSimdjsonFloor"},
       {"BM_LoadMappedModel", "BM_LoadMappedModelSimdjsonFloor"},
       {"BM_SaveModel", "BM_SaveModelRapidjsonFloor"},
       {"BM_GenerateCode", "BM_GenerateCodeFloor"},
       {"BM_FirstSync", "BM_FirstSyncArenaFloor"},
       {"BM_FirstSync", "BM_FirstSyncTableFloor"},
       {"BM_Resync", "BM_ResyncFloor"},
       {"BM_MapEveryPortOneByOne", "BM_FirstSync"},
       {"BM_StructuralChecksum", "BM_StructuralChecksumOneCallFloor"},
       {"BM_StructuralChecksum", "BM_StructuralChecksumPerItemFloor"},
       {"BM_CompileTimeSync", "BM_CompileTimeSyncArenaFloor"},
       {"BM_CompileTimeSync", "BM_CompileTimeSyncTableFloor"},
       {"BM_CompileTimeSyncKeepingUpdates", "BM_CompileTimeSyncArenaFloor"},
       {"BM_CompileTimeResync", "BM_CompileTimeSyncArenaFloor"}},
      isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                             : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
