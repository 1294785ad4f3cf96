#pragma once

// The heap a pass takes: the benchmarks replace the global allocation functions with ones that
// count the bytes that are live while a meter runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

namespace bench {

// The most bytes live at once, above what was live when it began, while `run` ran.
std::int64_t peakHeapBytes(const std::function<void()>& run);

// Runs the pass once more, outside the timing, and reports its peak heap per block as the
// counter "bytes_per_block" (N is the benchmark's first argument).
inline void reportBytesPerBlock(benchmark::State& state, const std::function<void()>& run) {
  const double bytes = static_cast<double>(peakHeapBytes(run));
  state.counters["bytes_per_block"] = bytes / static_cast<double>(state.range(0));
}

}  // namespace bench
