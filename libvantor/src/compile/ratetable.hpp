#pragma once

// From the sample times of a model's blocks, its partitions, reset events and settings to the
// rate table in TID order, the fundamental step and the task list.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vantor/compiledmodel.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace vn::detail {

// The sample times the blocks run at; each discrete one has a slot, in the order first met.
class SampleTimeSlots {
 public:
  static constexpr std::int32_t kNone = -1;  // inherited or constant
  static constexpr std::int32_t kContinuous = -2;
  static constexpr std::int32_t kTriggered = -3;

  // The slot of a block's sample time: one hash look-up for a discrete one.
  std::int32_t add(const VNBlock& block);

  struct Discrete {
    VNSampleTime sampleTime;
    const VNBlock* firstBlock;
  };
  const std::vector<Discrete>& discrete() const { return discrete_; }
  const VNBlock* firstContinuous() const { return firstContinuous_; }
  const VNBlock* firstTriggered() const { return firstTriggered_; }

 private:
  struct Hash {
    std::size_t operator()(const std::pair<double, double>& pair) const;
  };
  std::vector<Discrete> discrete_;
  std::unordered_map<std::pair<double, double>, std::int32_t, Hash> slots_;
  const VNBlock* firstContinuous_ = nullptr;
  const VNBlock* firstTriggered_ = nullptr;
};

// The rates of one model in TID order, with what its tasks need of each.
struct RateTable {
  double fundamentalStep = 0.0;
  std::vector<std::unique_ptr<vnexec::sto::rate::Rate>> rates;
  std::vector<std::string> keys;       // by TID: the key of the rate's task identifier
  std::vector<std::u16string> names;   // by TID: a partition's name, an event's identifier, or ""
  std::vector<std::int32_t> slotTIDs;  // by discrete slot
  std::int32_t continuousTID = -1;
  std::int32_t triggeredTID = -1;

  // The TID of a slot of SampleTimeSlots; -1 for kNone.
  std::int32_t tidOf(std::int32_t slot) const;
};

// Problems found are appended to `problems`; the table is complete only when there are none.
RateTable buildRateTable(const VNRootBD& model, const SampleTimeSlots& slots, bool multitasking,
                         Diagnostic& problems);

struct TaskList {
  std::vector<vntp::Task::Properties> tasks;  // the root task's children, in TID order
  std::vector<std::int32_t> tids;             // the TID of each task's base rate
  // Identifiers this compile gives to rates the model had none for, to be remembered once the
  // compile has succeeded.
  VNTaskIdentifiers newIdentifiers;
};

TaskList buildTaskList(const VNRootBD& model, const RateTable& rates, bool multitasking,
                       Diagnostic& problems);

// Appends one "vantor:compile" item.
void addProblem(Diagnostic& problems, const char* key, std::vector<std::string> args);
// A block's formatted path, for messages.
std::string pathOf(const VNBlock& block);

}  // namespace vn::detail
