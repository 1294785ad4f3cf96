#pragma once

// The sizes the growth benchmarks run at: models of 1k, 10k and 100k blocks, or as many entries.
// The passes run at 1M too when MAPPING_BENCH_LARGE is set (scripts/bench --large).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace bench {

// The largest size of every run, up to which growth exponents are fitted.
inline constexpr std::int64_t kLargestCheckedSize = 100000;

inline bool largeSizes() {
  const char* large = std::getenv("MAPPING_BENCH_LARGE");
  return large && *large && std::string_view(large) != "0";
}

// The sizes of a pass over the model.
inline void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)
      ->Range(1000, largeSizes() ? 10 * kLargestCheckedSize : kLargestCheckedSize)
      ->Complexity();
}

// The sizes of a single operation on a model, whose cost should not depend on them.
inline void operationSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, kLargestCheckedSize)->Complexity();
}

inline std::size_t sizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

}  // namespace bench
