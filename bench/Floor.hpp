#pragma once

// What a pass over a model's blocks cannot do without, timed as the pass is: a visit of the
// blocks and, for each block it keeps, one allocation of a record's size and one hash insert.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <new>
#include <unordered_map>

#include <vantor/model.hpp>

namespace bench {

using FloorTable = std::unordered_map<const VNBlock*, void*>;

// One record of `size` bytes for the block, entered in the table.
inline void keepRecord(FloorTable& table, const VNBlock& block, std::size_t size) {
  table.emplace(&block, ::operator new(size));
}

// Times `fill(table)` in each iteration; freeing the records stays outside the timing.
template <class Fill>
void timeFloor(benchmark::State& state, Fill fill) {
  FloorTable table;
  for (auto _ : state) {
    fill(table);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    for (const auto& [block, storage] : table) ::operator delete(storage);
    table = FloorTable();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace bench
