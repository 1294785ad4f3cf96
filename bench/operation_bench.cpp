// Single operations a user repeats on a mapped model, at 1k to 100k blocks: each should cost
// the same whatever the size of the model. Undoing an operation stays outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/edits.hpp>
#include <vantor/events.hpp>
#include <vantor/model.hpp>

#include "ModelGenerator.hpp"
#include "Sizes.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace {

using bench::GeneratedModel;
using codemapping_cpp::CppModelMapping;

using bench::operationSizes;
using bench::sizeOf;

// A root Inport numbered after the model's others.
VNBlockSpec newInport(const VNRootBD& model) {
  int ports = 0;
  for (const auto& block : model.blocks())
    if (block->getType() == VN_BLOCK_INPORT) ++ports;
  return {.type = VN_BLOCK_INPORT, .name = u"AddedInport", .portNumber = ports + 1};
}

// ---- Adding and removing a block with its mapping, as the host's editor does

void BM_AddPortWithItsMapping(benchmark::State& state) {
  GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  const VNBlockSpec added = newInport(*generated.model);
  for (auto _ : state) {
    VNBlock& block = vn::edit::addBlock(*generated.model, added);
    state.PauseTiming();
    vn::edit::removeBlock(*generated.model, block.getHandle());
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_RemovePortWithItsMapping(benchmark::State& state) {
  GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  const VNBlockSpec added = newInport(*generated.model);
  double block = vn::edit::addBlock(*generated.model, added).getHandle();
  for (auto _ : state) {
    vn::edit::removeBlock(*generated.model, block);
    state.PauseTiming();
    block = vn::edit::addBlock(*generated.model, added).getHandle();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- Setting a property through the class system, as a script does

// The message customisation of the last root port, switched between its two kinds.
void BM_SetPortProperty(benchmark::State& state) {
  GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  const qvArray port = generated.mapping->getInportVecMutable().back()->toM();
  const qvArray kinds[] = {qvArray::text("POSIX Message"), qvArray::text("DDS Message")};
  std::size_t turn = 0;
  for (auto _ : state) vn::mi::setProperty(port, "MessageCustomizationKind", kinds[turn++ % 2]);
  state.SetComplexityN(state.range(0));
}

// ---- Firing an event of the model mapping to a listener

void BM_FireMappingEvent(benchmark::State& state) {
  GeneratedModel generated = bench::generateMappedModel(sizeOf(state));
  CppModelMapping& mapping = *generated.mapping;
  std::size_t heard = 0;
  vn::mi::addListener(
      mapping, CppModelMapping::EPFMappingEntityAddedMsg,
      [&heard](vn::mi::Handle&, const std::string&, const obex::COSEventData&) { ++heard; });
  for (auto _ : state)
    codemapping_cpp::MappingUtils::fireEvent(&mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                                             u"fn", true, nullptr);
  benchmark::DoNotOptimize(heard);
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_AddPortWithItsMapping)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemovePortWithItsMapping)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetPortProperty)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FireMappingEvent)->Apply(operationSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
