// The tuned data structures of the support layer one operation at a time, at 1k to 100k entries:
// the host's address table and hash index beside std::unordered_map, the name index, the slot list
// of one name, the rank tree, the indexed list of named entries, walks over objects scattered in
// memory with and without look-ahead, and the host's block batch beside appending to one string.
//   build/bench/bin/support_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <vantorsupport/addresstable.hpp>
#include <vantorsupport/blockbatch.hpp>
#include <vantorsupport/hashindex.hpp>

#include "support/IndexedList.hpp"
#include "support/NameIndex.hpp"
#include "support/Prefetch.hpp"
#include "support/RankTree.hpp"
#include "support/SlotList.hpp"

namespace {

using codemapping_cpp::IndexedList;
using codemapping_cpp::NameIndex;
using codemapping_cpp::RankTree;
using codemapping_cpp::SlotList;

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000);
}

std::size_t sizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

// Objects of a mapping's size made one after the other, as a model's mappings are: their
// addresses are the keys.
struct Object {
  char bytes[128];
};
std::vector<std::unique_ptr<Object>> objects(std::size_t count) {
  std::vector<std::unique_ptr<Object>> made;
  for (std::size_t i = 0; i < count; ++i) made.push_back(std::make_unique<Object>());
  return made;
}

// ---- The address table, and std::unordered_map doing the same work

void BM_AddressTableInsert(benchmark::State& state) {
  const auto keys = objects(sizeOf(state));
  for (auto _ : state) {
    vn::AddressTable<std::size_t> table;
    for (std::size_t i = 0; i < keys.size(); ++i) table.tryEmplace(keys[i].get(), i);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapInsert(benchmark::State& state) {
  const auto keys = objects(sizeOf(state));
  for (auto _ : state) {
    std::unordered_map<const void*, std::size_t> table;
    for (std::size_t i = 0; i < keys.size(); ++i) table.try_emplace(keys[i].get(), i);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AddressTableFind(benchmark::State& state) {
  const auto keys = objects(sizeOf(state));
  vn::AddressTable<std::size_t> table;
  for (std::size_t i = 0; i < keys.size(); ++i) table.tryEmplace(keys[i].get(), i);
  for (auto _ : state)
    for (const auto& key : keys) benchmark::DoNotOptimize(table.find(key.get()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapFind(benchmark::State& state) {
  const auto keys = objects(sizeOf(state));
  std::unordered_map<const void*, std::size_t> table;
  for (std::size_t i = 0; i < keys.size(); ++i) table.try_emplace(keys[i].get(), i);
  for (auto _ : state)
    for (const auto& key : keys) benchmark::DoNotOptimize(table.find(key.get()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One key out and in again, in a table of N: a removal closes its hole by moving keys back.
void BM_AddressTableEraseAndInsert(benchmark::State& state) {
  const auto keys = objects(sizeOf(state));
  vn::AddressTable<std::size_t> table;
  for (std::size_t i = 0; i < keys.size(); ++i) table.tryEmplace(keys[i].get(), i);
  std::size_t at = 0;
  for (auto _ : state) {
    table.erase(keys[at].get());
    table.tryEmplace(keys[at].get(), at);
    at = (at + 1) % keys.size();
  }
}

// ---- The hash index, and std::unordered_map keyed by a view of the name, each entering N
// objects by name as a model enters the blocks of a graph it loads

// A block as the index sees it: its name, and the rest of it that a look-up need not read.
struct NamedBlock {
  std::u16string name;
  char rest[96];
};

std::vector<std::unique_ptr<NamedBlock>> namedBlocks(std::size_t count) {
  std::vector<std::unique_ptr<NamedBlock>> made;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "Gain" + std::to_string(i);
    made.push_back(std::make_unique<NamedBlock>(NamedBlock{{name.begin(), name.end()}, {}}));
  }
  return made;
}

void BM_HashIndexInsert(benchmark::State& state) {
  const auto objects = namedBlocks(sizeOf(state));
  for (auto _ : state) {
    vn::HashIndex<NamedBlock> index;
    index.reserve(objects.size());
    for (const auto& object : objects) {
      const std::u16string_view name = object->name;
      index.emplace(std::hash<std::u16string_view>()(name), object.get(),
                    [name](const NamedBlock& entered) { return entered.name == name; });
    }
    benchmark::DoNotOptimize(index.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapByNameInsert(benchmark::State& state) {
  const auto objects = namedBlocks(sizeOf(state));
  for (auto _ : state) {
    std::unordered_map<std::u16string_view, NamedBlock*> index;
    index.reserve(objects.size());
    for (const auto& object : objects) index.try_emplace(object->name, object.get());
    benchmark::DoNotOptimize(index.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The name index

std::vector<std::u16string> functionNames(std::size_t count) {
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string text = "model_function_" + std::to_string(i);
    names.emplace_back(text.begin(), text.end());
  }
  return names;
}

auto nameAtIn(const std::vector<std::u16string>& names) {
  return [&names](std::size_t slot) -> const std::u16string& { return names[slot]; };
}

void BM_NameIndexInsert(benchmark::State& state) {
  const auto names = functionNames(sizeOf(state));
  for (auto _ : state) {
    NameIndex index;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
      index.insert(slot, names[slot], nameAtIn(names));
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NameIndexFind(benchmark::State& state) {
  const auto names = functionNames(sizeOf(state));
  NameIndex index;
  for (std::size_t slot = 0; slot < names.size(); ++slot)
    index.insert(slot, names[slot], nameAtIn(names));
  for (auto _ : state)
    for (const std::u16string& name : names)
      benchmark::DoNotOptimize(index.slotsOf(name, nameAtIn(names)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One slot out of the index and in again under its name, as a rename does.
void BM_NameIndexEraseAndInsert(benchmark::State& state) {
  const auto names = functionNames(sizeOf(state));
  NameIndex index;
  for (std::size_t slot = 0; slot < names.size(); ++slot)
    index.insert(slot, names[slot], nameAtIn(names));
  std::size_t slot = 0;
  for (auto _ : state) {
    index.erase(slot);
    index.insert(slot, names[slot], nameAtIn(names));
    slot = (slot + 1) % names.size();
  }
}

// ---- The slot list of one name, with 1 to 64 slots

void BM_SlotListInsertAndErase(benchmark::State& state) {
  const auto slots = static_cast<std::size_t>(state.range(0));
  SlotList list;
  for (std::size_t slot = 0; slot + 1 < slots; ++slot) list.insert(2 * slot);
  const std::size_t middle = slots - 1;  // between the others, at its end for a single slot
  for (auto _ : state) {
    list.insert(middle);
    list.erase(middle);
    benchmark::DoNotOptimize(list.slots());
  }
}

// ---- The rank tree, with one slot in ten a hole

RankTree treeWithHoles(std::size_t slots) {
  RankTree tree;
  for (std::size_t slot = 0; slot < slots; ++slot) tree.append();
  for (std::size_t slot = 0; slot < slots; slot += 10) tree.drop(slot);
  return tree;
}

std::vector<std::size_t> shuffled(std::size_t count, std::size_t from) {
  std::vector<std::size_t> values(count);
  std::iota(values.begin(), values.end(), from);
  std::shuffle(values.begin(), values.end(), std::mt19937(7));
  return values;
}

void BM_RankTreeSlotOfRank(benchmark::State& state) {
  const RankTree tree = treeWithHoles(sizeOf(state));
  const std::vector<std::size_t> ranks = shuffled(tree.live(), 1);
  for (auto _ : state)
    for (const std::size_t rank : ranks) benchmark::DoNotOptimize(tree.slotOfRank(rank));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ranks.size()));
}

void BM_RankTreeRankOf(benchmark::State& state) {
  const RankTree tree = treeWithHoles(sizeOf(state));
  const std::vector<std::size_t> slots = shuffled(tree.slots(), 0);
  for (auto _ : state)
    for (const std::size_t slot : slots) benchmark::DoNotOptimize(tree.rankOf(slot));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slots.size()));
}

// Appending to a tree with holes, which sums two ranges per slot.
void BM_RankTreeAppend(benchmark::State& state) {
  for (auto _ : state) {
    RankTree tree = treeWithHoles(1);
    for (std::size_t slot = 1; slot < sizeOf(state); ++slot) tree.append();
    benchmark::DoNotOptimize(tree.live());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The indexed list of named entries, as a model mapping's function list holds them

struct NamedObject {
  std::u16string name;
};
struct NamedObjectKeys {
  static const void* keyOf(const NamedObject* entry) { return entry; }
  static const std::u16string& nameOf(const NamedObject& entry) { return entry.name; }
};
using NamedList = IndexedList<NamedObject, NamedObjectKeys>;

std::vector<std::unique_ptr<NamedObject>> namedObjects(std::size_t count) {
  std::vector<std::unique_ptr<NamedObject>> made;
  for (std::u16string& name : functionNames(count))
    made.push_back(std::make_unique<NamedObject>(NamedObject{std::move(name)}));
  return made;
}

void fill(NamedList& list, const std::vector<std::unique_ptr<NamedObject>>& entries) {
  list.reserve(entries.size());
  for (const auto& entry : entries) list.append(entry.get());
}

void BM_IndexedListAppend(benchmark::State& state) {
  const auto entries = namedObjects(sizeOf(state));
  for (auto _ : state) {
    NamedList list;
    fill(list, entries);
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each entry's position, then the entry at it, and the entry of its name, in a shuffled order.
void BM_IndexedListFind(benchmark::State& state) {
  const auto entries = namedObjects(sizeOf(state));
  NamedList list;
  fill(list, entries);
  const std::vector<std::size_t> order = shuffled(entries.size(), 0);
  for (auto _ : state)
    for (const std::size_t at : order) {
      const NamedObject* entry = entries[at].get();
      benchmark::DoNotOptimize(list.at(list.position(entry) - 1));
      benchmark::DoNotOptimize(list.findByName(entry->name));
    }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One entry out of the middle and appended again, which leaves holes that compactions close.
void BM_IndexedListRemoveAndAppend(benchmark::State& state) {
  const auto entries = namedObjects(sizeOf(state));
  NamedList list;
  fill(list, entries);
  std::size_t at = entries.size() / 2;
  for (auto _ : state) {
    list.remove(entries[at].get());
    list.append(entries[at].get());
    at = (at + 1) % entries.size();
  }
}

// ---- A walk over objects scattered in memory whose visit works a while on a line of each,
// with the look-ahead of the second argument (0: none), as the passes over a model's blocks
// and mappings walk

// Objects larger than a mapping, so that 100k of them outgrow the last-level cache.
struct LargeObject {
  char bytes[512];
};

// Some steps of work on a value read from an object, each depending on the one before.
std::uint64_t worked(std::uint64_t sum, char value) {
  for (int step = 0; step < 32; ++step)
    sum = sum * 0x9e3779b97f4a7c15ULL + static_cast<unsigned char>(value);
  return sum;
}

void BM_VisitPrefetched(benchmark::State& state) {
  std::vector<std::unique_ptr<LargeObject>> made;
  for (std::size_t i = 0; i < sizeOf(state); ++i) made.push_back(std::make_unique<LargeObject>());
  std::shuffle(made.begin(), made.end(), std::mt19937(7));
  std::vector<const LargeObject*> walk;
  for (const auto& object : made) walk.push_back(object.get());
  const auto distance = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    std::uint64_t sum = 0;
    const auto visit = [&sum](const LargeObject* object) { sum = worked(sum, object->bytes[64]); };
    if (distance == 0) {
      for (const LargeObject* object : walk) visit(object);
    } else {
      codemapping_cpp::visitPrefetched(
          walk, distance,
          [](const LargeObject* object) { codemapping_cpp::prefetch(object->bytes[64]); }, visit);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same walk reading, of each object, the object it leads to, as the checksum reads each
// port's customisation: without look-ahead (0) and with the two-stage one (8).
void BM_VisitFollowedPrefetched(benchmark::State& state) {
  struct Leading {
    const LargeObject* led;
    char padding[512 - sizeof(const LargeObject*)];
  };
  std::vector<std::unique_ptr<LargeObject>> led;
  std::vector<std::unique_ptr<Leading>> leading;
  for (std::size_t i = 0; i < sizeOf(state); ++i) {
    led.push_back(std::make_unique<LargeObject>());
    leading.push_back(std::make_unique<Leading>(Leading{led.back().get(), {}}));
  }
  std::shuffle(leading.begin(), leading.end(), std::mt19937(7));
  std::vector<const Leading*> walk;
  for (const auto& object : leading) walk.push_back(object.get());
  const bool ahead = state.range(1) != 0;
  for (auto _ : state) {
    std::uint64_t sum = 0;
    const auto visit = [&sum](const LargeObject& object) { sum = worked(sum, object.bytes[64]); };
    if (!ahead) {
      for (const Leading* object : walk) visit(*object->led);
    } else {
      codemapping_cpp::visitFollowedPrefetched<8>(
          walk, [](const Leading* object) { codemapping_cpp::prefetch(object->led); },
          [](const Leading* object) { return object->led; }, visit);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The block batch, and appending the same pieces to one growing string

// Pieces of 11 and 33 bytes in a random order with a three-byte head each, as the structural
// checksum frames its texts; the consumer only touches each batch, so that the figure is the
// gathering alone.
std::vector<std::string> framedPieces(std::size_t count) {
  std::mt19937 random(7);
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < count; ++i)
    pieces.push_back(std::string(random() % 2 ? 11 : 33, 'p'));
  return pieces;
}

void BM_BlockBatchAppendHeaded(benchmark::State& state) {
  const std::vector<std::string> pieces = framedPieces(sizeOf(state));
  std::uint64_t touched = 0;
  const auto consume = [&touched](const unsigned char* bytes, std::size_t length) {
    touched += bytes[0] + length;
  };
  for (auto _ : state) {
    vn::BlockBatch<decltype(consume), 64, 64> batch(consume);
    for (const std::string& piece : pieces)
      batch.appendHeaded<3>(8 | piece.size() << 8, piece.data(), piece.size());
    benchmark::DoNotOptimize(batch.pending().size());
  }
  benchmark::DoNotOptimize(touched);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StringAppendHeaded(benchmark::State& state) {
  const std::vector<std::string> pieces = framedPieces(sizeOf(state));
  for (auto _ : state) {
    std::string stream;
    for (const std::string& piece : pieces) {
      const char head[3] = {8, static_cast<char>(piece.size()), 0};
      stream.append(head, sizeof head);
      stream += piece;
    }
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AddressTableInsert)->Apply(sizes);
BENCHMARK(BM_UnorderedMapInsert)->Apply(sizes);
BENCHMARK(BM_AddressTableFind)->Apply(sizes);
BENCHMARK(BM_UnorderedMapFind)->Apply(sizes);
BENCHMARK(BM_AddressTableEraseAndInsert)->Apply(sizes);
BENCHMARK(BM_HashIndexInsert)->Apply(sizes);
BENCHMARK(BM_UnorderedMapByNameInsert)->Apply(sizes);
BENCHMARK(BM_NameIndexInsert)->Apply(sizes);
BENCHMARK(BM_NameIndexFind)->Apply(sizes);
BENCHMARK(BM_NameIndexEraseAndInsert)->Apply(sizes);
BENCHMARK(BM_SlotListInsertAndErase)->Arg(1)->Arg(2)->Arg(4)->Arg(64);
BENCHMARK(BM_RankTreeSlotOfRank)->Apply(sizes);
BENCHMARK(BM_RankTreeRankOf)->Apply(sizes);
BENCHMARK(BM_RankTreeAppend)->Apply(sizes);
BENCHMARK(BM_IndexedListAppend)->Apply(sizes);
BENCHMARK(BM_IndexedListFind)->Apply(sizes);
BENCHMARK(BM_IndexedListRemoveAndAppend)->Apply(sizes);
BENCHMARK(BM_VisitPrefetched)->ArgsProduct({{1000, 10000, 100000}, {0, 4, 8, 16}});
BENCHMARK(BM_VisitFollowedPrefetched)->ArgsProduct({{1000, 10000, 100000}, {0, 8}});
BENCHMARK(BM_BlockBatchAppendHeaded)->Apply(sizes);
BENCHMARK(BM_StringAppendHeaded)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
