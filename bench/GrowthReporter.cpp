/*
 * Gathers seconds per iteration by benchmark function name and N while the library reports its
 * runs, then prints growth exponents, comparisons with floors and a summary below the usual
 * console output. ReportRuns fills the two maps and the printers just read them, so printing waits
 * for Finalize, after the last run. Times are kept in seconds whatever unit a benchmark reports
 * in, which lets them be divided by one another. The maps are ordered by N, and both the fit and
 * the search for the largest size rely on that.
 */
#include "GrowthReporter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "Sizes.hpp"

namespace bench {

namespace {

// The format must take exactly one double. A result longer than 31 characters is cut.
std::string formatted(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A time with the unit that keeps three to four significant digits readable.
std::string formatSeconds(double seconds) {
  // The first limit that fits wins: 0.016676 fails the first test, passes the second and gives "
  // 16.676 ms". The blank after "s" makes that form as wide as the others, so columns stay
  // aligned.
  if (seconds >= 1.0) return formatted("%8.3f s ", seconds);
  if (seconds >= 1e-3) return formatted("%8.3f ms", seconds * 1e3);
  if (seconds >= 1e-6) return formatted("%8.3f us", seconds * 1e6);
  return formatted("%8.1f ns", seconds * 1e9);
}

// The summary's columns; scripts/bench reads them by position.
constexpr const char* kSummaryRow = "  %-34s %8s %11s %11s %7s %9s %12s\n";

// A time without blanks, for the summary's columns: "16.676ms".
std::string compactSeconds(double seconds) {
  std::string text = formatSeconds(seconds);
  std::erase(text, ' ');
  return text;
}

// Without a fit a dash fills the place, so that a row keeps its number of columns.
std::string formatExponent(const std::optional<double>& exponent) {
  return exponent ? formatted("%.2f", *exponent) : "-";
}

// The exponent fitted up to the largest size that every run has.
std::string checkedExponent(const std::map<std::int64_t, double>& secondsByN) {
  return formatExponent(fitExponent(secondsByN, kLargestCheckedSize));
}

// The sizes beyond the largest that every run has, when the run has any: the largest of them.
std::optional<std::int64_t> largeSize(const std::map<std::int64_t, double>& secondsByN) {
  // The test for emptiness comes first because rbegin() of an empty map must not be read.
  if (secondsByN.empty() || secondsByN.rbegin()->first <= kLargestCheckedSize) return std::nullopt;
  return secondsByN.rbegin()->first;
}

// This bound cuts off no size, so the result differs from checkedExponent just where a run went
// beyond kLargestCheckedSize.
std::string wholeExponent(const std::map<std::int64_t, double>& secondsByN) {
  return formatExponent(fitExponent(secondsByN, std::numeric_limits<std::int64_t>::max()));
}

// The run's N: its complexity N, which aggregates do not carry, else its first argument.
std::int64_t sizeOf(const benchmark::BenchmarkReporter::Run& run) {
  if (run.complexity_n > 0) return run.complexity_n;
  std::int64_t n = 0;
  const std::string& args = run.run_name.args;
  // Parsing stops at the first character that is no digit: "1000/4" gives 1000. Arguments that do
  // not begin with a number leave n at 0, and ReportRuns drops such a run.
  std::from_chars(args.data(), args.data() + args.size(), n);
  return n;
}

}  // namespace

std::optional<double> fitExponent(const std::map<std::int64_t, double>& secondsByN,
                                  std::int64_t largestN) {
  double count = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  for (const auto& [n, seconds] : secondsByN) {
    // Keys ascend, so all later sizes are too large as well.
    if (n > largestN) break;
    count += 1;
    const double x = std::log(static_cast<double>(n));
    const double y = std::log(seconds);
    sumX += x;
    sumY += y;
    sumXX += x * x;
    sumXY += x * y;
  }
  // A single size would make the divisor below zero: 1 * x * x - x * x.
  if (count < 2) return std::nullopt;
  // The base of the logarithm cancels out. In base 10, 1 ms at N = 1000 and 100 ms at N = 10000
  // give x = 3, 4 and y = -3, -1, so b = (2 * -13 - 7 * -4) / (2 * 25 - 7 * 7) = 2.
  return (count * sumXY - sumX * sumY) / (count * sumXX - sumX * sumX);
}

void GrowthReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::int64_t n = sizeOf(run);
    // A failed run has no time to use, and an N of 0 has no logarithm for the fit.
    if (run.error_occurred || n <= 0) continue;
    // Other aggregates, such as the mean, the deviation and the BigO and RMS rows that
    // Complexity() adds, would pass for measured times if they were let through.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median) continue;
    // The multiplier is the number of units in a second: 5 ms / 1000 = 0.005 s.
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    auto& byN = seconds_[run.run_name.function_name];
    // For an N already present emplace changes nothing and returns the existing entry, so `kept`
    // is valid either way. A plain run after the median could still lower it, hence aggregates
    // have to come last.
    const auto [kept, added] = byN.emplace(n, seconds);
    // The median of repetitions stands for them all; else the fastest run.
    if (median)
      kept->second = seconds;
    else if (!added)
      kept->second = std::min(kept->second, seconds);
    if (const auto bytes = run.counters.find("bytes_per_block"); bytes != run.counters.end())
      bytesPerBlock_[run.run_name.function_name][n] = bytes->second.value;
  }
}

void GrowthReporter::Finalize() {
  ConsoleReporter::Finalize();
  printExponents();
  for (const Comparison& comparison : comparisons_) printComparison(comparison);
  printSummary();
}

void GrowthReporter::printExponents() const {
  std::ostream& out = GetOutputStream();
  out << "\nGrowth: time ~ N^b, b fitted by least squares on log time over log N up to N = "
      << kLargestCheckedSize << " (and up to the largest N where it is larger)\n";
  for (const auto& [name, byN] : seconds_) {
    // Pads names to 40 columns. The length is tested first because the subtraction is unsigned and
    // would wrap for a longer name, which gets one blank instead.
    out << "  " << name << std::string(name.size() < 40 ? 40 - name.size() : 1, ' ')
        << "b = " << checkedExponent(byN);
    if (const auto large = largeSize(byN))
      out << ", up to " << *large << ": b = " << wholeExponent(byN);
    out << "\n";
  }
}

void GrowthReporter::printComparison(const Comparison& comparison) const {
  const auto subject = seconds_.find(comparison.subject);
  const auto floor = seconds_.find(comparison.floor);
  // Either may be absent, for instance when a filter chose which benchmarks run; the whole section
  // is then left out.
  if (subject == seconds_.end() || floor == seconds_.end()) return;
  std::ostream& out = GetOutputStream();
  out << "\n"
      << comparison.subject << " beside " << comparison.floor << "\n"
      << "         N         time        floor    ratio\n";
  for (const auto& [n, seconds] : subject->second) {
    const auto floorSeconds = floor->second.find(n);
    // A ratio needs both times at the same N.
    if (floorSeconds == floor->second.end()) continue;
    out << formatted("%10.0f", static_cast<double>(n)) << "  " << formatSeconds(seconds) << "  "
        << formatSeconds(floorSeconds->second) << "  "
        << formatted("%7.2f", seconds / floorSeconds->second) << "\n";
  }
  out << "  exponent: time " << checkedExponent(subject->second) << ", floor "
      << checkedExponent(floor->second);
  if (const auto large = largeSize(subject->second))
    out << "; up to " << *large << ": time " << wholeExponent(subject->second) << ", floor "
        << wholeExponent(floor->second);
  out << "\n";
}

// The first listed comparison whose floor was measured wins, so a floor that did not run gives way
// to the next one. The pointer leads into comparisons_; null means no floor.
const GrowthReporter::Comparison* GrowthReporter::comparisonOf(const std::string& subject) const {
  for (const Comparison& comparison : comparisons_)
    if (comparison.subject == subject && seconds_.contains(comparison.floor)) return &comparison;
  return nullptr;
}

// One row per pass that is no floor: its largest size, the time there, its first floor and the
// ratio to it, its growth exponent, and the peak heap per block where it reports one.
void GrowthReporter::printSummary() const {
  std::ostream& out = GetOutputStream();
  char row[200];
  std::snprintf(row, sizeof row, kSummaryRow, "pass", "size", "time", "floor", "ratio", "exponent",
                "bytes/block");
  out << "\nSummary at the largest size\n" << row;
  for (const auto& [name, byN] : seconds_) {
    // The ending of the name is what marks a floor here, so a floor named otherwise would get a
    // row of its own.
    if (name.ends_with("Floor")) continue;
    // byN has at least one entry: ReportRuns creates the inner map and stores a time in it
    // together.
    const auto& [n, seconds] = *byN.rbegin();
    std::string floor = "-", ratio = "-", bytes = "-";
    if (const Comparison* comparison = comparisonOf(name)) {
      // at() finds the floor because comparisonOf returns just comparisons whose floor is in
      // seconds_.
      const auto& floorByN = seconds_.at(comparison->floor);
      if (const auto found = floorByN.find(n); found != floorByN.end()) {
        floor = compactSeconds(found->second);
        ratio = formatted("%.2f", seconds / found->second);
      }
    }
    if (const auto counted = bytesPerBlock_.find(name); counted != bytesPerBlock_.end())
      if (const auto found = counted->second.find(n); found != counted->second.end())
        bytes = formatted("%.0f", found->second);
    std::snprintf(row, sizeof row, kSummaryRow, name.c_str(), std::to_string(n).c_str(),
                  compactSeconds(seconds).c_str(), floor.c_str(), ratio.c_str(),
                  checkedExponent(byN).c_str(), bytes.c_str());
    out << row;
  }
}

}  // namespace bench
