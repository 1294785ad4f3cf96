// The step pass: the periodic functions follow the tasks of the compiled model.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <vantor/codespecifications.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/model.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

using vnexec::sto::RateSpec;

constexpr int kUpdateKind = 2;

bool runsPeriodically(const vntp::Task& task) {
  const std::int32_t kind = task.getBaseRate().kind;
  return kind == vnexec::sto::RATE_CONTINUOUS || kind == vnexec::sto::RATE_PERIODIC ||
         kind == vnexec::sto::RATE_PARTITION;
}

// The compiled model as the pass reads it.
struct Schedule {
  const vntp::TaskConnectivityGraph& graph;
  const vntpStoAssociationManager& associations;
  double fundamentalStep;
  bool multitasking;
  bool combined;                         // output and update are one function
  std::vector<const vntp::Task*> tasks;  // the root's children that run periodically

  static Schedule of(const VNRootBD& model, const VNCompBD& compiled) {
    Schedule schedule{compiled.taskConnectivityGraph(),
                      compiled.getStoAssociationManager(),
                      compiled.getCompileService().fundamentalStepSize(),
                      MappingServicesUtil::isMultiTaskingComp(&compiled),
                      VNRootBDAPI::getGXLCombineOutputUpdateFcns(model),
                      {}};
    for (const vntp::Task* task : schedule.graph.getRootTask().getChildren())
      if (runsPeriodically(*task)) schedule.tasks.push_back(task);
    return schedule;
  }

  bool singleTasking() const { return !multitasking; }
  int outputKind() const { return combined ? 0 : 1; }
  std::int32_t tidOf(const vntp::Task& task) const {
    return associations.stoTask(task)->baseRate().tid();
  }
  // A new function of this task inherits the only output function's code function text.
  bool runsAtBaseRate(const vntp::Task& task) const {
    const vntp::Task* first = graph.firstTimedTask();
    return !task.isPartition() && first && task.getBaseRate() == first->getBaseRate();
  }

  // The task a listed function stands for: its task identifier, else the implicit task of its
  // rate, else the implicit continuous task when it runs at the fundamental step.
  std::optional<std::int64_t> taskOf(const PeriodicFunctionMapping& function) const {
    if (function.getId() != -1) return function.getId();
    const RateSpec rate{function.getPeriod(), function.getOffset()};
    if (const vntp::Task* task = graph.hasImplicitTaskWithBaseRate(rate))
      return task->getIdentifier();
    const vntp::Task* continuous = graph.hasImplicitTaskWithBaseRate(RateSpec{0.0, 0.0});
    if (continuous && rate == RateSpec{fundamentalStep, 0.0}) return continuous->getIdentifier();
    return std::nullopt;
  }
  // The only function of a list is bound before anything else: a single-tasking model's to
  // its one periodic task, a multitasking model's that has no task yet to the first.
  std::optional<std::int64_t> taskOfOnly(const PeriodicFunctionMapping& function) const {
    const vntp::Task* first = nullptr;
    if (singleTasking())
      first = graph.firstTimedTask();
    else if (function.getId() == -1 && !tasks.empty())
      first = tasks.front();
    return first ? std::optional(first->getIdentifier()) : taskOf(function);
  }
};

// What the pass does to one of the two lists. Its listed functions are found by their place
// in the list as it was.
template <class P>
struct ListPlan {
  ListPlan(MappingList<P>& list, int kind) : list(list), kind(kind), listed(list.entries()) {}

  static constexpr std::size_t kMade = static_cast<std::size_t>(-1);
  // A function of the list to be: a listed one, or one the pass made.
  struct Kept {
    std::size_t listed;
    P* made;
  };
  struct Bound {
    std::size_t function;
    const vntp::Task* task;
    std::int32_t tid;
  };
  struct OfTask {
    std::int64_t task;
    std::size_t function;
    bool placed = false;
  };

  // A listed function, null once deleted.
  P* at(std::size_t place) const { return guards.empty() ? listed[place] : guards[place].get(); }
  P* get(const Kept& kept) const { return kept.listed == kMade ? kept.made : at(kept.listed); }
  // Before the pass first lets listeners run (the factory's events), which may delete a listed
  // function, it links to them all.
  void guard() {
    if (guards.empty()) guards.assign(listed.begin(), listed.end());
  }

  // Room for the list to be: a function per task, listed or made.
  void reserveFor(std::size_t tasks) {
    kept.reserve(tasks);
    rebound.reserve(std::min(tasks, listed.size()));
    made.reserve(tasks > listed.size() ? tasks - listed.size() : 0);
  }

  // The listed function of a task, or null. Tasks usually come in the order of their
  // functions, so the entry after the last one found is tried first.
  OfTask* find(std::int64_t task) {
    auto found = next < byTask.size() && byTask[next].task == task
                     ? byTask.begin() + static_cast<std::ptrdiff_t>(next)
                     : std::ranges::lower_bound(byTask, task, {}, &OfTask::task);
    if (found == byTask.end() || found->task != task || found->placed) return nullptr;
    next = static_cast<std::size_t>(found - byTask.begin()) + 1;
    return &*found;
  }

  MappingList<P>& list;
  int kind;
  std::vector<P*> listed;
  std::vector<vn::mi::WeakRef<P>> guards;
  // Listed functions by the task they stand for, in ascending order, the first in list order
  // winning; those not placed once every task has its function stand for no task any more.
  std::vector<OfTask> byTask;
  std::size_t next = 0;                  // where find looks first
  std::vector<std::size_t> unresolved;   // stand for no task: destroyed, announced
  std::vector<std::size_t> losers;       // a second function of one task: destroyed
  std::vector<Kept> kept;                // the list to be, in task order
  std::vector<Bound> rebound;            // listed functions kept, bound at the commit
  std::vector<std::unique_ptr<P>> made;  // the pass's until the list takes them
  // Taken out of the list at the commit, destroyed once announced.
  std::vector<std::unique_ptr<P>> unresolvedTaken;
  std::vector<std::pair<std::int64_t, std::unique_ptr<P>>> goneTaken;  // by task, ascending

  bool lostTask(std::int64_t task) const {
    return std::ranges::binary_search(goneTaken, task, {},
                                      [](const auto& gone) { return gone.first; });
  }

  // Whether the list would change: anything to drop, or another order.
  bool wouldChange() const {
    if (!unresolved.empty() || !losers.empty() || kept.size() != list.size()) return true;
    if (std::ranges::any_of(byTask, [](const OfTask& entry) { return !entry.placed; })) return true;
    return !std::ranges::equal(kept, list, {}, [this](const Kept& one) { return get(one); });
  }
};

template <class P, class M>
class StepPass {
 public:
  StepPass(M& mapping, const Schedule& schedule, bool detectOnly)
      : mapping_(mapping),
        alive_(&mapping),
        schedule_(schedule),
        detectOnly_(detectOnly),
        output_(mapping.getOutputFcnsVecMutable(), schedule.outputKind()),
        update_(mapping.getUpdateFcnsVecMutable(), kUpdateKind) {}

  // Answers true when detecting and the lists would change.
  bool run() {
    if (schedule_.combined && detectOnly_ && !update_.list.empty()) return true;
    if (resolve(output_) || (!schedule_.combined && resolve(update_))) return true;
    output_.reserveFor(schedule_.tasks.size());
    if (!schedule_.combined) update_.reserveFor(schedule_.tasks.size());
    additions_.reserve(schedule_.tasks.size());
    for (const vntp::Task* task : schedule_.tasks) {
      const std::int32_t tid = schedule_.tidOf(*task);
      const Placed output = place(output_, *task, tid);
      const Placed update = schedule_.combined ? Placed::Listed : place(update_, *task, tid);
      if (output == Placed::WouldChange || update == Placed::WouldChange) return true;
      if (!alive_) return false;
      // One announcement tells of the task's step, or of its output and update functions.
      if (output == Placed::Made || update == Placed::Made) additions_.push_back(tid);
    }
    if (detectOnly_) return output_.wouldChange() || update_.wouldChange();
    commit();
    announce();
    return false;
  }

 private:
  // Steps through a list, finding each function's task. Answers true when detecting and a
  // function would go.
  bool resolve(ListPlan<P>& plan) {
    const bool only = plan.listed.size() == 1;
    plan.byTask.reserve(plan.listed.size());
    for (std::size_t place = 0; place < plan.listed.size(); ++place) {
      const P& function = *plan.listed[place];
      const std::optional<std::int64_t> task =
          only ? schedule_.taskOfOnly(function) : schedule_.taskOf(function);
      if (task)
        plan.byTask.push_back({*task, place});
      else
        plan.unresolved.push_back(place);
    }
    // Sorted by task, the first in list order first: the ones after it of its task lose.
    // Listed functions mostly stand in task order already.
    if (!std::ranges::is_sorted(plan.byTask, {}, &ListPlan<P>::OfTask::task))
      std::ranges::stable_sort(plan.byTask, {}, &ListPlan<P>::OfTask::task);
    if (std::ranges::adjacent_find(plan.byTask, {}, &ListPlan<P>::OfTask::task) !=
        plan.byTask.end())
      dropLosers(plan);
    return detectOnly_ && (!plan.unresolved.empty() || !plan.losers.empty());
  }

  // Of the listed functions of one task, the first in list order wins.
  // (std::unique would leave the tail's values unspecified: the losers are taken out by hand.)
  static void dropLosers(ListPlan<P>& plan) {
    std::vector<typename ListPlan<P>::OfTask> winners;
    winners.reserve(plan.byTask.size());
    for (const auto& entry : plan.byTask) {
      if (!winners.empty() && winners.back().task == entry.task)
        plan.losers.push_back(entry.function);
      else
        winners.push_back(entry);
    }
    plan.byTask = std::move(winners);
  }

  enum class Placed { Listed, Made, WouldChange };

  // Gives a task its function in the list to be: the listed one of its task, else a new one
  // (none when detecting, or when a listener deleted the model mapping meanwhile).
  Placed place(ListPlan<P>& plan, const vntp::Task& task, std::int32_t tid) {
    if (typename ListPlan<P>::OfTask* listed = plan.find(task.getIdentifier())) {
      listed->placed = true;
      plan.kept.push_back({listed->function, nullptr});
      if (!detectOnly_) plan.rebound.push_back({listed->function, &task, tid});
      return Placed::Listed;
    }
    if (detectOnly_) return Placed::WouldChange;
    std::unique_ptr<P> made(makeFunction(plan, task, tid));
    if (!made) return Placed::Listed;
    plan.kept.push_back({ListPlan<P>::kMade, made.get()});
    plan.made.push_back(std::move(made));
    return Placed::Made;
  }

  P* makeFunction(const ListPlan<P>& plan, const vntp::Task& task, std::int32_t tid) {
    const P* onlyOutput =
        &plan == &output_ && output_.kept.size() == 1 ? output_.get(output_.kept.front()) : nullptr;
    output_.guard();
    update_.guard();
    std::unique_ptr<P> made(mapping_.createPeriodicFunctionMapping(
        plan.kind, tid, schedule_.singleTasking(), schedule_.runsAtBaseRate(task), onlyOutput));
    // The factory's events may have reached a listener that deleted the model mapping.
    if (!made || !alive_) return nullptr;
    made->setParentMapping(&mapping_);
    made->map(schedule_.multitasking, tid);
    // The factory named it by its kind and TID already.
    refresh(*made, task);
    return made.release();
  }

  void bind(P& function, int kind, const vntp::Task& task, std::int32_t tid) const {
    function.updateVantorFunctionName(kind, schedule_.singleTasking(), tid);
    refresh(function, task);
  }
  void refresh(P& function, const vntp::Task& task) const {
    UpdateStepFunctionProperties(&function, task, schedule_.fundamentalStep, {});
  }

  void commit() {
    if (schedule_.combined) clearMappingVector<P*>(update_.list);
    commit(output_);
    if (!schedule_.combined) commit(update_);
  }

  void commit(ListPlan<P>& plan) {
    for (const std::size_t function : plan.unresolved)
      if (P* alive = plan.at(function)) plan.unresolvedTaken.push_back(plan.list.takeOut(alive));
    for (const typename ListPlan<P>::OfTask& entry : plan.byTask)
      if (P* alive = entry.placed ? nullptr : plan.at(entry.function))
        plan.goneTaken.emplace_back(entry.task, plan.list.takeOut(alive));
    for (const std::size_t function : plan.losers)
      if (P* alive = plan.at(function)) plan.list.destroy(alive);
    std::vector<P*> entries;
    entries.reserve(plan.kept.size());
    for (const typename ListPlan<P>::Kept& function : plan.kept)
      if (P* alive = plan.get(function)) entries.push_back(alive);
    plan.list.rebuild(entries, Dropped::Destroyed);
    for (std::unique_ptr<P>& made : plan.made) static_cast<void>(made.release());  // the list's
    for (const typename ListPlan<P>::Bound& bound : plan.rebound)
      if (P* alive = plan.at(bound.function)) bind(*alive, plan.kind, *bound.task, bound.tid);
  }

  // Removals first that stand for no task, then additions in task order, then removals of the
  // tasks that went; each removed function exists while its event fires.
  void announce() {
    announceUnresolved();
    if (alive_)
      MappingUtils::fireEventsForPeriodicFunctions(
          &mapping_, schedule_.combined, schedule_.singleTasking(),
          CppModelMapping::EPFMappingEntityAddedMsg, additions_);
    for (auto& [task, function] : output_.goneTaken)
      deleteEntryPointRecord(function.release(), alive_.get(), true);
    // The output function's announcement told of the update function of its task too.
    for (auto& [task, function] : update_.goneTaken)
      deleteEntryPointRecord(function.release(), alive_.get(), !output_.lostTask(task));
  }

  // A function without a task stands for the task its rate would have: as for a task that
  // went, one announcement tells of the output and update functions of a rate, the output
  // function's first; the others of that rate go without an event.
  void announceUnresolved() {
    std::set<std::pair<double, double>> told;
    for (ListPlan<P>* plan : {&output_, &update_})
      for (std::unique_ptr<P>& function : plan->unresolvedTaken) {
        const double period = function->getPeriod() + 0.0;  // -0.0 is the rate 0.0
        const double offset = function->getOffset() + 0.0;
        // No rate equals one that is no number: such a function is told of alone.
        const bool tell =
            std::isnan(period) || std::isnan(offset) || told.emplace(period, offset).second;
        deleteEntryPointRecord(function.release(), alive_.get(), tell);
      }
  }

  M& mapping_;
  vn::mi::WeakRef<M> alive_;
  const Schedule& schedule_;
  bool detectOnly_;
  ListPlan<P> output_, update_;
  std::vector<std::int32_t> additions_;  // TIDs of the tasks given new functions
};

}  // namespace

template <class P, class M>
bool StepFunctionsHelper(M* mapping, bool detectOnly) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  const VNCompBD* compiled = model ? model->getCompBd() : nullptr;
  if (!compiled) return false;
  const Schedule schedule = Schedule::of(*model, *compiled);
  return StepPass<P, M>(*mapping, schedule, detectOnly).run();
}

template <class P>
void UpdateStepFunctionProperties(P* mapping, const vntp::Task& task, double fundamentalStep,
                                  const RateConstraints& constraints) {
  const RateSpec& rate = task.getBaseRate();
  const bool continuous = rate.kind == vnexec::sto::RATE_CONTINUOUS;
  mapping->setPeriod(continuous ? fundamentalStep : rate.period);
  mapping->setOffset(continuous ? 0.0 : rate.offset);
  mapping->setId(static_cast<std::int32_t>(task.getIdentifier()));
  // A task that is no partition any more leaves no partition name behind.
  mapping->setPartitionName(task.isPartition() ? task.getName() : u"");
  vn::FunctionDeployment* deployment = mapping->getFunctionDeployment();
  if (!deployment) return;
  if (constraints.empty()) {
    deployment->updatePeriodicRateFunction(false, -1);
    return;
  }
  const RateSpec own{mapping->getPeriod(), mapping->getOffset()};
  for (const auto& [constraint, index] : constraints)
    if (constraint == own) {
      deployment->updatePeriodicRateFunction(true, index);
      return;
    }
}

template <class P, class M>
void deleteEntryPointRecord(P* function, M* mapping, bool announce) {
  std::unique_ptr<P> taken(function);
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!taken || !announce || !model) return;
  const bool combined = VNRootBDAPI::getGXLCombineOutputUpdateFcns(*model);
  const bool singleTasking = !MappingServicesUtil::isMultiTaskingComp(model->getCompBd(true));
  SyncSupport::destroyAfterAnnouncing(std::move(taken), [&] {
    MappingUtils::fireEventForPeriodicFunction(mapping, combined, singleTasking,
                                               CppModelMapping::EPFMappingEntityDeletedMsg, -1);
  });
}

template <class T>
void clearMappingVector(MappingList<std::remove_pointer_t<T>>& list) {
  list.clear(Dropped::Destroyed);
}

template <class M>
void fireDeleteEventsForAllPeriodicFunctions(M* mapping, std::uint64_t count, bool combined) {
  const vn::mi::WeakRef<M> alive(mapping);
  if (count == 1) {
    MappingUtils::fireEventForPeriodicFunction(mapping, combined, true,
                                               CppModelMapping::EPFMappingEntityDeletedMsg, -1);
    return;
  }
  for (std::uint64_t tid = 0; tid < count && alive; ++tid)
    MappingUtils::fireEventForPeriodicFunction(mapping, combined, false,
                                               CppModelMapping::EPFMappingEntityDeletedMsg,
                                               static_cast<int>(tid));
}

template bool StepFunctionsHelper<PeriodicFunctionMapping, CppModelMapping>(CppModelMapping*, bool);
template void UpdateStepFunctionProperties<PeriodicFunctionMapping>(PeriodicFunctionMapping*,
                                                                    const vntp::Task&, double,
                                                                    const RateConstraints&);
template void deleteEntryPointRecord<PeriodicFunctionMapping, CppModelMapping>(
    PeriodicFunctionMapping*, CppModelMapping*, bool);
template void clearMappingVector<PeriodicFunctionMapping*>(MappingList<PeriodicFunctionMapping>&);
template void fireDeleteEventsForAllPeriodicFunctions<CppModelMapping>(CppModelMapping*,
                                                                       std::uint64_t, bool);

}  // namespace codemapping_cpp::MappingServices
