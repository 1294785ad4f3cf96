#pragma once

// What a pass over a model's blocks cannot do without, timed as the pass is: a visit of the
// blocks (or tasks) and, for each one it keeps, one allocation of a record's size and one hash
// insert.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <new>
#include <unordered_map>

#include <vantor/model.hpp>

namespace bench {

// Records by what they stand for: blocks, or tasks of a compiled model.
template <class Key>
using RecordTable = std::unordered_map<const Key*, void*>;
using FloorTable = RecordTable<VNBlock>;

// One record of `size` bytes for the key, entered in the table.
template <class Key>
void keepRecord(RecordTable<Key>& table, const Key& key, std::size_t size) {
  table.emplace(&key, ::operator new(size));
}

// Times `fill(table)` in each iteration; freeing the records stays outside the timing.
template <class Table = FloorTable, class Fill>
void timeFloor(benchmark::State& state, Fill fill) {
  Table table;
  for (auto _ : state) {
    fill(table);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    for (const auto& [key, storage] : table) ::operator delete(storage);
    table = Table();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace bench
