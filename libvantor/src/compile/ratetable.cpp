/*
 * Turns the sample times of a model's blocks into a table of rates numbered by TID, and that table
 * into a list of tasks with lasting identifiers. Each block is first given a slot, shared by
 * blocks with equal sample times. When all slots are known, the fundamental step is worked out,
 * the rates are laid down in a fixed order, and tidOf then translates slots to TIDs. The task list
 * reads the finished table and takes identifiers from the model, or sets new ones aside for the
 * caller to store. Problems are appended to a Diagnostic and the work goes on, so results count
 * only if that list is empty.
 */
#include "compile/ratetable.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

#include "compile/decimal.hpp"
#include "compile/ratekeys.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

using vnexec::sto::RateSpec;
using vnexec::sto::rate::ModelWideEventRate;
using vnexec::sto::rate::Rate;

// A period or offset that the fundamental step must divide, and who has it.
struct Timed {
  VNSampleTime sampleTime;
  // One of the two pointers is set and the other null; a null block means that partition is read.
  const VNBlock* block;          // a block's sample time,
  const VNPartition* partition;  // or a partition's
};

std::string describe(const Timed& timed) {
  return timed.block ? pathOf(*timed.block) : utf16ToUtf8(timed.partition->name);
}

void addNotAMultiple(Diagnostic& problems, const Timed& timed, const std::string& step) {
  addProblem(problems, timed.block ? "NotAMultipleOfStep" : "PartitionNotAMultipleOfStep",
             {describe(timed), shortestText(timed.sampleTime.period),
              shortestText(timed.sampleTime.offset), step});
}

std::vector<Timed> timedSampleTimes(const VNRootBD& model, const SampleTimeSlots& slots) {
  std::vector<Timed> timed;
  // Equal sample times share one entry, so a problem names only the first block that has it.
  for (const auto& [sampleTime, block] : slots.discrete())
    timed.push_back({sampleTime, block, nullptr});
  for (const VNPartition& partition : model.getPartitions())
    timed.push_back({partition.sampleTime, nullptr, &partition});
  return timed;
}

// FixedStep, which every period and offset must be a multiple of.
Decimal checkedFixedStep(const Decimal& step, const std::vector<Timed>& timed,
                         Diagnostic& problems) {
  const std::string stepText = shortestText(toDouble(step));
  for (const Timed& each : timed) {
    for (double value : {each.sampleTime.period, each.sampleTime.offset}) {
      // Values that cannot be compared in 64 bits count as no multiple. With a step of 0.01, a
      // period of 0.025 fails: at exponent -3 that is 25 against 10, which leaves 5.
      if (isMultipleOf(decimalOf(value), step).value_or(false)) continue;
      addNotAMultiple(problems, each, stepText);
      // One problem for each sample time, even when both its period and its offset fail.
      break;
    }
  }
  return step;
}

// The greatest common divisor of every period and offset.
Decimal commonStep(const std::vector<Timed>& timed, Diagnostic& problems) {
  // Zero is the start because gcd(0, x) is x. Periods 0.01 and 0.025 with offsets of 0 give 0.01
  // first, then gcd(10, 25) = 5 at exponent -3, so 0.005. The period goes before its offset, which
  // may be 0, as gcd needs one non-zero value.
  Decimal step;
  for (const Timed& each : timed) {
    for (double value : {each.sampleTime.period, each.sampleTime.offset}) {
      const auto next = gcd(step, decimalOf(value));
      if (!next) {
        addProblem(problems, "NoCommonStep",
                   {describe(each), shortestText(each.sampleTime.period),
                    shortestText(each.sampleTime.offset)});
        return step;
      }
      step = *next;
    }
  }
  return step;
}

double fundamentalStep(const VNRootBD& model, const SampleTimeSlots& slots, Diagnostic& problems) {
  const std::vector<Timed> timed = timedSampleTimes(model, slots);
  // A setting that parseDecimal does not read as a number leads on to a computed step.
  if (const auto fixed = parseDecimal(model.getStringSetting("FixedStep")))
    return toDouble(checkedFixedStep(*fixed, timed, problems));
  // Continuous blocks have no period to derive a step from, so they need FixedStep or something
  // timed beside them. Without either kind of block the step is 0.
  if (timed.empty()) {
    if (slots.firstContinuous())
      addProblem(problems, "NoStepForContinuous", {pathOf(*slots.firstContinuous())});
    return 0.0;
  }
  return toDouble(commonStep(timed, problems));
}

bool before(const VNSampleTime& a, const VNSampleTime& b) {
  return a.period != b.period ? a.period < b.period : a.offset < b.offset;
}

class TableBuilder {
 public:
  explicit TableBuilder(RateTable& table) : table_(table) {}

  std::int32_t add(std::unique_ptr<Rate> rate, std::string key, std::u16string name = {}) {
    // The three vectors grow together, so a TID indexes each of them. Callers build the Rate with
    // next(), which is the TID that this call then returns.
    table_.rates.push_back(std::move(rate));
    table_.keys.push_back(std::move(key));
    table_.names.push_back(std::move(name));
    return next_++;
  }
  std::int32_t next() const { return next_; }

 private:
  RateTable& table_;
  std::int32_t next_ = 0;
};

// A single-tasking model runs in one task at the fundamental step; when no block runs at that
// rate, the table gains it.
bool needsBaseRate(const SampleTimeSlots& slots, bool multitasking, double step) {
  if (multitasking || slots.firstContinuous() || slots.discrete().empty()) return false;
  // Blocks at 0.02 and 0.03 give a step of 0.01 that none of them has, so a rate at 0.01 is added.
  // Exact comparison works because the step is converted back to the nearest double, the same one
  // a block with that period holds.
  return std::ranges::none_of(slots.discrete(), [step](const SampleTimeSlots::Discrete& each) {
    return each.sampleTime == VNSampleTime{step, 0.0};
  });
}

void addDiscreteRates(const SampleTimeSlots& slots, bool multitasking, RateTable& table,
                      TableBuilder& builder) {
  const double step = table.fundamentalStep;
  if (needsBaseRate(slots, multitasking, step))
    builder.add(
        std::make_unique<Rate>(builder.next(), RateSpec{step, 0.0, vnexec::sto::RATE_PERIODIC}),
        periodicKey({step, 0.0}));
  const auto& discrete = slots.discrete();
  std::vector<std::int32_t> order(discrete.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  // Sorts slot numbers and leaves the slots in place, since the block records already hold them.
  // If slot 0 is 0.1 and slot 1 is 0.01, the order is 1, 0; with no rate added before, slotTIDs
  // becomes {1, 0}.
  std::ranges::sort(order, [&](std::int32_t a, std::int32_t b) {
    return before(discrete[static_cast<std::size_t>(a)].sampleTime,
                  discrete[static_cast<std::size_t>(b)].sampleTime);
  });
  table.slotTIDs.resize(discrete.size());
  for (std::int32_t slot : order) {
    const VNSampleTime& sampleTime = discrete[static_cast<std::size_t>(slot)].sampleTime;
    const RateSpec spec{sampleTime.period, sampleTime.offset, vnexec::sto::RATE_PERIODIC};
    table.slotTIDs[static_cast<std::size_t>(slot)] =
        builder.add(std::make_unique<Rate>(builder.next(), spec), periodicKey(sampleTime));
  }
}

void checkPartitionsAllowed(const VNRootBD& model, bool multitasking, Diagnostic& problems) {
  if (multitasking) return;
  for (const VNPartition& partition : model.getPartitions())
    addProblem(problems, "PartitionInSingleTasking", {utf16ToUtf8(partition.name)});
}

}  // namespace

std::size_t SampleTimeSlots::Hash::operator()(const std::pair<double, double>& pair) const {
  // +0.0 for -0.0, so that equal pairs hash alike.
  return std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(pair.first + 0.0) * 31 +
                                    std::bit_cast<std::uint64_t>(pair.second + 0.0));
}

std::int32_t SampleTimeSlots::add(const VNBlock& block) {
  const VNSampleTime& sampleTime = block.getSampleTime();
  switch (*sampleTime.kind()) {
    case VN_SAMPLE_TIME_DISCRETE: {
      const auto next = static_cast<std::int32_t>(discrete_.size());
      // A repeated pair keeps its first slot: blocks at 0.1, 0.01 and 0.1 get slots 0, 1 and 0.
      const auto [slot, added] = slots_.try_emplace({sampleTime.period, sampleTime.offset}, next);
      if (added) discrete_.push_back({sampleTime, &block});
      return slot->second;
    }
    case VN_SAMPLE_TIME_CONTINUOUS:
      if (!firstContinuous_) firstContinuous_ = &block;
      return kContinuous;
    case VN_SAMPLE_TIME_TRIGGERED:
      if (!firstTriggered_) firstTriggered_ = &block;
      return kTriggered;
    default:
      return kNone;
  }
}

std::int32_t RateTable::tidOf(std::int32_t slot) const {
  // Slots from 0 up are discrete, so the constants for the other kinds have to be negative.
  if (slot >= 0) return slotTIDs[static_cast<std::size_t>(slot)];
  if (slot == SampleTimeSlots::kContinuous) return continuousTID;
  if (slot == SampleTimeSlots::kTriggered) return triggeredTID;
  return -1;
}

RateTable buildRateTable(const VNRootBD& model, const SampleTimeSlots& slots, bool multitasking,
                         Diagnostic& problems) {
  checkPartitionsAllowed(model, multitasking, problems);
  RateTable table;
  // Must be set before addDiscreteRates, which reads it from the table.
  table.fundamentalStep = fundamentalStep(model, slots, problems);
  TableBuilder builder(table);
  // Goes first so that a continuous rate has TID 0, which hasTask relies on in single-tasking
  // models.
  if (slots.firstContinuous())
    table.continuousTID = builder.add(
        std::make_unique<Rate>(builder.next(), RateSpec{0.0, 0.0, vnexec::sto::RATE_CONTINUOUS}),
        continuousKey());
  addDiscreteRates(slots, multitasking, table, builder);
  // Each partition gets a rate of its own, even when a block has the same period and offset.
  for (const VNPartition& partition : model.getPartitions()) {
    const RateSpec spec{partition.sampleTime.period, partition.sampleTime.offset,
                        vnexec::sto::RATE_PARTITION};
    builder.add(std::make_unique<Rate>(builder.next(), spec), partitionKey(partition.name),
                partition.name);
  }
  if (slots.firstTriggered())
    table.triggeredTID = builder.add(
        std::make_unique<Rate>(builder.next(), RateSpec{-1.0, -1.0, vnexec::sto::RATE_TRIGGERED}),
        triggeredKey());
  for (const std::u16string& event : model.getResetEvents())
    builder.add(std::make_unique<ModelWideEventRate>(builder.next(), event), eventKey(event),
                event);
  return table;
}

namespace {

// Whether a rate has a task of its own: every rate of a multitasking model; of a single-
// tasking one the first, when it is timed, and the event-driven ones.
bool hasTask(const Rate& rate, bool multitasking) {
  if (multitasking) return true;
  const std::int32_t kind = rate.spec().kind;
  if (kind == vnexec::sto::RATE_TRIGGERED || kind == vnexec::sto::RATE_RESET_EVENT) return true;
  // TID 0 is the continuous rate if there is one, else the rate at the fundamental step, which
  // sorts first. The other timed rates get no task.
  return rate.tid() == 0;
}

class IdentifierSource {
 public:
  IdentifierSource(const VNRootBD& model, TaskList& list)
      : model_(model), list_(list), next_(model.nextTaskIdentifier()), counterStart_(next_) {}

  std::optional<std::int32_t> identifierOf(const std::string& key) {
    // A remembered identifier wins, so recompiling does not renumber the tasks. The model is only
    // read here; new identifiers wait in the list.
    if (const auto remembered = model_.findTaskIdentifier(key)) return remembered;
    const std::optional<std::int32_t> identifier = nextUnused();
    if (identifier) list_.newIdentifiers.emplace_back(key, *identifier);
    return identifier;
  }

 private:
  // One below the maximum, so that next_++ cannot overflow after the last identifier is given.
  static constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max() - 1;

  // The counter's next identifier; once the counter is at its end, the lowest one that no rate
  // has, above the TID range: every identifier from where the counter started is given.
  std::optional<std::int32_t> nextUnused() {
    if (next_ <= kLast) return next_++;
    if (used_.empty()) {
      for (const auto& [key, identifier] : model_.getTaskIdentifiers()) used_.push_back(identifier);
      std::ranges::sort(used_);
    }
    // Candidates stay below counterStart_, so they cannot meet identifiers the counter gave in
    // this compile, and gap_ only moves up, so none is given twice. If the first and third
    // identifiers are taken, the second is given, then the fourth.
    while (gap_ < counterStart_) {
      const std::int32_t candidate = gap_++;
      if (!std::ranges::binary_search(used_, candidate)) return candidate;
    }
    return std::nullopt;
  }

  const VNRootBD& model_;
  TaskList& list_;
  std::int32_t next_;
  const std::int32_t counterStart_;
  std::vector<std::int32_t> used_;  // the model's identifiers, ascending, once the counter ends
  std::int32_t gap_ = VNRootBD::kFirstTaskIdentifier;
};

}  // namespace

TaskList buildTaskList(const VNRootBD& model, const RateTable& rates, bool multitasking,
                       Diagnostic& problems) {
  TaskList list;
  IdentifierSource identifiers(model, list);
  for (const auto& rate : rates.rates) {
    if (!hasTask(*rate, multitasking)) continue;
    const auto tid = static_cast<std::size_t>(rate->tid());
    const auto identifier = identifiers.identifierOf(rates.keys[tid]);
    if (!identifier) {
      addProblem(problems, "OutOfTaskIdentifiers", {utf16ToUtf8(model.getName()), rates.keys[tid]});
      break;
    }
    const std::int32_t kind = rate->spec().kind;
    list.tasks.push_back(vntp::Task::Properties{
        rate->spec(), *identifier,
        rates.names[tid].empty() ? utf8ToUtf16(rates.keys[tid]) : rates.names[tid],
        kind == vnexec::sto::RATE_PARTITION,
        kind == vnexec::sto::RATE_CONTINUOUS || kind == vnexec::sto::RATE_PERIODIC});
    // Kept beside tasks because rates without a task leave gaps: a single-tasking model with 0.01,
    // 0.02 and a triggered rate has the TIDs 0 and 2 here.
    list.tids.push_back(rate->tid());
  }
  return list;
}

void addProblem(Diagnostic& problems, const char* key, std::vector<std::string> args) {
  problems.append(Diagnostic::create("vantor:compile", key, std::move(args)));
}

std::string pathOf(const VNBlock& block) { return utf16ToUtf8(block.getFormattedPath()); }

}  // namespace vn::detail
