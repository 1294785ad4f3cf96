/*
 * Builds models for the benchmarks from a seed. The places of the root graph are drawn and
 * shuffled first, then turned into blocks one by one, and last the model mapping gets its
 * functions; root ports are mapped, customised and unmapped in separate steps, so that these can
 * be timed alone. One random engine runs through the drawing, the shuffle and the choice of called
 * functions, so adding or moving a draw changes everything drawn after it. The mapping and the
 * function blocks are plain pointers into what the model owns and last no longer than it.
 */
#include "ModelGenerator.hpp"

#include <random>
#include <string>
#include <type_traits>
#include <utility>

#include <vantor/functions.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/text.hpp>

#include "BlockWalk.hpp"
#include "frame/Registration.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace bench {

namespace {

using codemapping_cpp::CppModelMapping;

// What takes one place in the root graph.
enum class RootSlot { Inport, FunctionCallInport, Outport, FunctionBlock, CallerSubsystem, Gain };

// The engine's numbers are fixed by the standard, unlike the library's distributions and
// shuffle, so that a seed gives the same model everywhere.
std::size_t below(std::mt19937& random, std::size_t bound) { return random() % bound; }

void shuffle(std::vector<RootSlot>& slots, std::mt19937& random) {
  // Fisher-Yates from the back: place i - 1 swaps with one of the first i places, itself included.
  // i stays at 2 or more, so below() gets no zero bound.
  for (std::size_t i = slots.size(); i > 1; --i) std::swap(slots[i - 1], slots[below(random, i)]);
}

// Shares out blocks, not slots, since a subsystem slot stands for four blocks. For 1003 blocks:
// 250 Inports, 250 Outports, (1003 - 500) / 4 = 125 subsystems and 1003 - 500 - 500 = 3 gains,
// which take up the remainders so that the total is exact. Fewer than six blocks leave no
// subsystem, and so no caller without a function.
std::vector<RootSlot> rootSlots(std::size_t blockCount, std::mt19937& random) {
  const std::size_t ports = blockCount / 4;
  const std::size_t subsystems = (blockCount - 2 * ports) / 4;  // of four blocks each
  const std::size_t gains = blockCount - 2 * ports - 4 * subsystems;
  std::vector<RootSlot> slots;
  for (std::size_t i = 0; i < ports; ++i)
    slots.push_back(below(random, 8) == 0 ? RootSlot::FunctionCallInport : RootSlot::Inport);
  slots.insert(slots.end(), ports, RootSlot::Outport);
  // The first subsystem defines a function, so that every caller has one to call.
  for (std::size_t i = 0; i < subsystems; ++i)
    slots.push_back(i == 0 || below(random, 4) == 0 ? RootSlot::FunctionBlock
                                                    : RootSlot::CallerSubsystem);
  slots.insert(slots.end(), gains, RootSlot::Gain);
  // A caller may now stand before the function it calls. That works because callers name their
  // function and generateModel counts the functions before it adds a block.
  shuffle(slots, random);
  return slots;
}

// Counts per kind, for names and port numbers.
struct Counters {
  // The port counters go up before use, so ports number from 1; the counters below go up after
  // use, so those names start at 0.
  int inports = 0;
  int outports = 0;
  std::size_t subsystems = 0;
  std::size_t gains = 0;
  std::size_t functions = 0;
  std::size_t rates = 0;  // 0: every block inherits its sample time
  std::size_t timed = 0;

  // The blocks take the model's rates in turn: 0.001, 0.002, ... seconds.
  VNSampleTime nextSampleTime() {
    // Returning here also keeps the modulo below from dividing by zero. With three rates,
    // successive blocks get 0.001, 0.002, 0.003 and 0.001 again; nested blocks take their turn
    // too, as they are added through addTimed.
    if (rates == 0) return {};
    return {static_cast<double>(timed++ % rates + 1) / 1000.0, 0.0};
  }
};

// Adds a block to a graph, the model's or a subsystem's, at the next rate.
template <class Graph>
VNBlock& addTimed(Graph& graph, VNBlockSpec spec, Counters& counters) {
  // Replaces whatever sample time the spec came with.
  spec.sampleTime = counters.nextSampleTime();
  // The branch not taken is discarded at compile time, so a Graph needs just the one adding method
  // that is used for it.
  if constexpr (std::is_same_v<Graph, VNRootBD>)
    return graph.addBlock(std::move(spec));
  else
    return graph.addChild(std::move(spec));
}

// Function blocks and callers both take the name from here, which is what makes a caller's name
// match a definition.
std::u16string functionName(std::size_t index) { return numbered(u"fn", index); }

// A function block: y = fn(x), with a gain between.
VNBlock& addFunctionBlock(VNRootBD& model, Counters& counters) {
  // The counter is read here and goes up two lines on, so block Fcn7 defines fn7.
  VNBlockSpec block{VN_BLOCK_SUBSYSTEM, numbered(u"Fcn", counters.functions)};
  block.isVantorFunction = true;
  block.functionName = functionName(counters.functions++);
  // The argument names repeat those of the nested ports x and y added below.
  block.inputArguments = {"x"};
  block.outputArguments = {"y"};
  // The spec is moved from, so the nested blocks go to the block that the model hands back.
  VNBlock& added = addTimed(model, std::move(block), counters);
  addTimed(added, VNBlockSpec{VN_BLOCK_INPORT, u"x", 1}, counters);
  addTimed(added, VNBlockSpec{VN_BLOCK_GAIN, u"g"}, counters);
  addTimed(added, VNBlockSpec{VN_BLOCK_OUTPORT, u"y", 1}, counters);
  return added;
}

// A subsystem that calls one of the functions between its ports.
void addCallerSubsystem(VNRootBD& model, Counters& counters, std::size_t functionCount,
                        std::mt19937& random) {
  VNBlock& added = addTimed(
      model, VNBlockSpec{VN_BLOCK_SUBSYSTEM, numbered(u"Sub", counters.subsystems++)}, counters);
  addTimed(added, VNBlockSpec{VN_BLOCK_INPORT, u"u", 1}, counters);
  VNBlockSpec caller{VN_BLOCK_FUNCTION_CALLER, u"call"};
  // functionCount must be above 0; rootSlots sees to it by making the first subsystem a function
  // block.
  caller.functionName = functionName(below(random, functionCount));
  addTimed(added, std::move(caller), counters);
  addTimed(added, VNBlockSpec{VN_BLOCK_OUTPORT, u"v", 1}, counters);
}

void addRootBlock(GeneratedModel& generated, RootSlot slot, Counters& counters,
                  std::size_t functionCount, std::mt19937& random) {
  VNRootBD& model = *generated.model;
  switch (slot) {
    case RootSlot::Inport:
    case RootSlot::FunctionCallInport: {
      // Plain and function-call Inports share one count, which gives both name and port number:
      // the third of either kind is In3 with number 3.
      ++counters.inports;
      VNBlockSpec port{VN_BLOCK_INPORT, numbered(u"In", counters.inports), counters.inports};
      port.outputFunctionCall = slot == RootSlot::FunctionCallInport;
      addTimed(model, std::move(port), counters);
      break;
    }
    case RootSlot::Outport:
      ++counters.outports;
      addTimed(
          model,
          VNBlockSpec{VN_BLOCK_OUTPORT, numbered(u"Out", counters.outports), counters.outports},
          counters);
      break;
    case RootSlot::FunctionBlock:
      // mapFunctions uses this address after the rest of the graph is built, so the block must
      // stay where it is while the model grows.
      generated.functionBlocks.push_back(&addFunctionBlock(model, counters));
      break;
    case RootSlot::CallerSubsystem:
      addCallerSubsystem(model, counters, functionCount, random);
      break;
    case RootSlot::Gain:
      addTimed(model, VNBlockSpec{VN_BLOCK_GAIN, numbered(u"Gain", counters.gains++)}, counters);
      break;
  }
}

// The model mapping's own entries: entry points, periodic and reset functions, and a function
// mapping per function block.
void mapFunctions(GeneratedModel& generated) {
  CppModelMapping& mapping = *generated.mapping;
  // The calls need a flag to write to; its value is not read here.
  bool created = false;
  appendToList(mapping.getInitializationFcnsVecMutable(),
               mapping.createOrGetInitializeFunctionMapping(created));
  appendToList(mapping.getTerminateFcnsVecMutable(),
               mapping.createOrGetTerminateFunctionMapping(created));
  mapping.addOutputFunctionMapping();
  appendToList(mapping.getUpdateFcnsVecMutable(),
               mapping.createPeriodicFunctionMapping(2, 0, true, false));
  appendToList(mapping.getResetFcnsVecMutable(), mapping.createResetFunctionMapping("reset"));
  // The list follows the order in which the function blocks were added.
  for (const VNBlock* block : generated.functionBlocks)
    appendToList(mapping.getVnFcnsVecMutable(), mapping.createOrGetFunctionMappingFromBlock(block));
}

// Expects a root port: whatever is neither an Outport nor a function-call Inport lands in the
// Inport list. unmapRootPorts has to cover the same three lists.
CppModelMapping::BlockMappingList& listOf(CppModelMapping& mapping, const VNBlock& port) {
  if (port.getType() == VN_BLOCK_OUTPORT) return mapping.getOutportVecMutable();
  if (IsGrRootInportFcnCall(&port)) return mapping.getFcnCallsVecMutable();
  return mapping.getInportVecMutable();
}

template <class P>
void customize(CppModelMapping::BlockMappingList& list, std::mt19937& random) {
  for (codemapping_cpp::BlockMapping* entry : list) {
    auto* port = dynamic_cast<codemapping_cpp::MessagePortMapping<P>*>(entry);
    // An entry of another class is skipped before the draw, so it does not shift the choices made
    // for the entries after it.
    if (!port) continue;
    port->assignMessageCustomizationKind(below(random, 2) == 0
                                             ? codemapping_cpp::MessageCustomizationKind_POSIX
                                             : codemapping_cpp::MessageCustomizationKind_DDS);
  }
}

}  // namespace

std::u16string numbered(std::u16string stem, std::size_t number) {
  return std::move(stem) + vn::utf8ToUtf16(std::to_string(number));
}

GeneratedModel generateModel(std::size_t blockCount, std::uint32_t seed, std::size_t rateCount) {
  // Must come before createModelMapping, which makes the mapping through the registered factory.
  // It runs again for each generated model, so registration has to bear repetition.
  QNInitialize_codemapping_cpp(nullptr);
  std::mt19937 random(seed);
  GeneratedModel generated;
  generated.model = std::make_unique<VNRootBD>(u"bench");
  generated.model->setSetting("CombineOutputUpdateFcns", false);
  generated.model->setSetting("Multitasking", rateCount > 0);
  const std::vector<RootSlot> slots = rootSlots(blockCount, random);
  std::size_t functionCount = 0;
  // Counted ahead of the loop that adds blocks, because a caller may come up before any function
  // block.
  for (RootSlot slot : slots) functionCount += slot == RootSlot::FunctionBlock ? 1 : 0;
  Counters counters;
  counters.rates = rateCount;
  for (RootSlot slot : slots) addRootBlock(generated, slot, counters, functionCount, random);
  // The cast to a reference throws std::bad_cast if the factory made another class, instead of
  // leaving a null pointer for later.
  generated.mapping = &dynamic_cast<CppModelMapping&>(
      generated.model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
  // Needs both the mapping and the function blocks collected while the blocks were added.
  mapFunctions(generated);
  return generated;
}

bool isRootPort(const VNBlock& block) {
  const std::int32_t type = block.getType();
  // Nested ports such as x and y have the same types, so the level has to be tested as well.
  return block.isRootLevel() && (type == VN_BLOCK_INPORT || type == VN_BLOCK_OUTPORT);
}

codemapping_cpp::BlockMapping* mapRootPort(CppModelMapping& mapping, VNBlock& port) {
  codemapping_cpp::BlockMapping* mapped = mapping.createOrGetBlockMapping(&port);
  // Appends whether the mapping was new or already there, so mapping a port twice without
  // unmapping in between would list it twice.
  appendToList(listOf(mapping, port), mapped);
  return mapped;
}

void mapRootPorts(GeneratedModel& generated) {
  // Stays in the root graph without descending, since nested ports are not mapped.
  visitFetchingAhead(generated.model->blocks(), [&generated](VNBlock& block) {
    if (isRootPort(block)) mapRootPort(*generated.mapping, block);
  });
}

void unmapRootPorts(GeneratedModel& generated) {
  generated.mapping->unmapInports();
  generated.mapping->unmapOutports();
  generated.mapping->unmapFcnCalls();
}

void customizePorts(GeneratedModel& generated, std::uint32_t seed) {
  // A separate engine makes the choices independent of how many numbers the generation drew.
  // Inports draw before Outports; swapping the two calls would change the result for a seed.
  // Function-call Inports are left as they are.
  std::mt19937 random(seed);
  customize<codemapping_cpp::Inport>(generated.mapping->getInportVecMutable(), random);
  customize<codemapping_cpp::Outport>(generated.mapping->getOutportVecMutable(), random);
}

GeneratedModel generateMappedModel(std::size_t blockCount, std::uint32_t seed) {
  GeneratedModel generated = generateModel(blockCount, seed);
  // Has to precede customizePorts, which walks the lists filled here and would find them empty.
  mapRootPorts(generated);
  customizePorts(generated, seed);
  return generated;
}

}  // namespace bench
