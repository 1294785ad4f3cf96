#pragma once

// The console report, followed by how each benchmark's time grows with N, by the times of
// chosen benchmarks set beside their floors, and by a summary row per pass at its largest size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The exponent b of time ~ N^b over the (N, seconds) pairs of N up to `largestN`: the
// least-squares slope of log time over log N; nothing for fewer than two sizes.
std::optional<double> fitExponent(const std::map<std::int64_t, double>& secondsByN,
                                  std::int64_t largestN);

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  // A benchmark and the floor it is compared with, by function name.
  struct Comparison {
    std::string subject;
    std::string floor;
  };
  GrowthReporter(std::vector<Comparison> comparisons, OutputOptions options)
      : ConsoleReporter(options), comparisons_(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  void printExponents() const;
  void printComparison(const Comparison& comparison) const;
  void printSummary() const;
  const Comparison* comparisonOf(const std::string& subject) const;

  std::vector<Comparison> comparisons_;
  // Per benchmark and N, seconds per iteration: the median of the repetitions when there are
  // several (aggregates come after their runs), else the run's.
  std::map<std::string, std::map<std::int64_t, double>> seconds_;
  // Per benchmark and N, the counter "bytes_per_block" where the benchmark reports it.
  std::map<std::string, std::map<std::int64_t, double>> bytesPerBlock_;
};

}  // namespace bench
