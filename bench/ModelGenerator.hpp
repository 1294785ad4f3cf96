#pragma once

// Models of a chosen size for the benchmarks, the same for the same seed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vantor/model.hpp>

#include "mapping/CppModelMapping.hpp"

namespace bench {

inline constexpr std::uint32_t kDefaultSeed = 20240611;

// A quarter of the blocks are root Inports (some of them emit function calls), a quarter root
// Outports and half are nested: subsystems of four blocks, some of them function blocks, the
// others holding a caller of one of those functions. Root ports and subsystems are shuffled.
struct GeneratedModel {
  std::unique_ptr<VNRootBD> model;
  // Made through the registered factory, with the entry points, the periodic and reset
  // functions and one function mapping per function block; owned by the model.
  codemapping_cpp::CppModelMapping* mapping = nullptr;
  std::vector<VNBlock*> functionBlocks;
};

// With `rateCount` above 0 the model is multitasking and its blocks take that many discrete
// rates in turn; otherwise every block inherits its sample time.
GeneratedModel generateModel(std::size_t blockCount, std::uint32_t seed = kDefaultSeed,
                             std::size_t rateCount = 0);

// A root port: what the mapping of root ports maps.
bool isRootPort(const VNBlock& block);

// Maps every root port of the root graph with createOrGetBlockMapping and lists the mapping
// in the model mapping's list of its kind.
void mapRootPorts(GeneratedModel& generated);

// Deletes the mappings of the root ports again, emptying their lists.
void unmapRootPorts(GeneratedModel& generated);

// Maps the port and lists it: one step of mapRootPorts.
codemapping_cpp::BlockMapping* mapRootPort(codemapping_cpp::CppModelMapping& mapping,
                                           VNBlock& port);

// Gives the message-port mappings POSIX or DDS customisations, as the seed chooses.
void customizePorts(GeneratedModel& generated, std::uint32_t seed = kDefaultSeed);

// generateModel, mapRootPorts and customizePorts: every mapping class has objects.
GeneratedModel generateMappedModel(std::size_t blockCount, std::uint32_t seed = kDefaultSeed);

// "stem7": how the generated model names its blocks and functions.
std::u16string numbered(std::u16string stem, std::size_t number);

// The one place where the benchmarks append to a model mapping's list.
template <class List, class Entry>
void appendToList(List& list, Entry* entry) {
  list.append(entry);
}

}  // namespace bench
