// How the mapping's passes over a model grow with the number of blocks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>

#include "frame/Registration.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"

namespace {

using codemapping_cpp::CppModelMapping;

// A model with `ports` root Inports and as many Outports, each mapped in the model's mapping.
std::unique_ptr<VNRootBD> mappedModel(int ports) {
  QNInitialize_codemapping_cpp(nullptr);
  auto model = std::make_unique<VNRootBD>(u"bench");
  auto& mapping = dynamic_cast<CppModelMapping&>(
      model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
  for (int i = 1; i <= ports; ++i) {
    for (const auto type : {VN_BLOCK_INPORT, VN_BLOCK_OUTPORT}) {
      VNBlockSpec spec;
      spec.type = type;
      spec.name = (type == VN_BLOCK_INPORT ? u"In" : u"Out") +
                  std::u16string(std::to_string(i).begin(), std::to_string(i).end());
      spec.portNumber = i;
      VNBlock& block = model->addBlock(spec);
      auto& list =
          type == VN_BLOCK_INPORT ? mapping.getInportVecMutable() : mapping.getOutportVecMutable();
      list.append(mapping.createOrGetBlockMapping(&block));
    }
  }
  return model;
}

void BM_MapEveryRootPort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mappedModel(static_cast<int>(state.range(0))));
  state.SetComplexityN(state.range(0));
}

void BM_SaveModel(benchmark::State& state) {
  const auto model = mappedModel(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vn::modelToText(*model));
  state.SetComplexityN(state.range(0));
}

void BM_LoadModel(benchmark::State& state) {
  const std::string text = vn::modelToText(*mappedModel(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(vn::loadModelText(text, "bench.json"));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_MapEveryRootPort)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_SaveModel)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_LoadModel)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

}  // namespace
