#pragma once

// The sizes the growth benchmarks run at: models of 1k, 10k and 100k blocks, or as many entries.
#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

inline void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000)->Complexity();
}

inline std::size_t sizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

}  // namespace bench
