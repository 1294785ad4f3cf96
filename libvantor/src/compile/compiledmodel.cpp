#include "vantor/compiledmodel.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "vantor/codespecifications.hpp"
#include "vantor/tessalmapping_core.hpp"
#include "vantor/text.hpp"

// ---- Rates

namespace vnexec::vnstor {

const sto::rate::Rate* RateRegistry::at(std::int32_t tid) const {
  // The sign is tested before the cast, since a negative TID would turn into a huge index.
  if (tid < 0 || static_cast<std::size_t>(tid) >= rates_.size()) return nullptr;
  return rates_[static_cast<std::size_t>(tid)].get();
}

const sto::rate::Rate* util::getRateFromRateIdx(const RateRegistry& registry, std::int32_t index) {
  return registry.at(index);
}

}  // namespace vnexec::vnstor

// ---- Tasks

namespace vntp {

bool Task::isTimed() const {
  const std::int32_t kind = properties_.baseRate.kind;
  return kind == vnexec::sto::RATE_CONTINUOUS || kind == vnexec::sto::RATE_PERIODIC ||
         kind == vnexec::sto::RATE_PARTITION;
}

std::size_t TaskConnectivityGraph::RateHash::operator()(const vnexec::sto::RateSpec& rate) const {
  // +0.0 for -0.0, so that equal rates hash alike.
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value + 0.0); };
  // Only period and offset are hashed. Rates that differ in anything else merely share a bucket,
  // and the map's equality tells them apart.
  return std::hash<std::uint64_t>()(bits(rate.period) * 31 + bits(rate.offset));
}

TaskConnectivityGraph::TaskConnectivityGraph(std::vector<Task::Properties> children)
    : root_(Task::Properties{}) {
  children_.reserve(children.size());
  for (Task::Properties& child : children) children_.emplace_back(std::move(child));
  // Pointers are taken in a second pass, once children_ is full, because growth would move the
  // tasks and leave the pointers dangling. emplace keeps an existing entry, so the first task
  // listed wins for an identifier or an implicit base rate.
  for (const Task& child : children_) {
    root_.children_.push_back(&child);
    byIdentifier_.emplace(child.getIdentifier(), &child);
    if (child.isTimed() && !firstTimed_) firstTimed_ = &child;
    if (child.isImplicit()) implicitByRate_.emplace(child.getBaseRate(), &child);
  }
}

const Task* TaskConnectivityGraph::hasImplicitTaskWithBaseRate(
    const vnexec::sto::RateSpec& rate) const {
  const auto found = implicitByRate_.find(rate);
  return found == implicitByRate_.end() ? nullptr : found->second;
}

const Task* TaskConnectivityGraph::findTask(std::int64_t identifier) const {
  const auto found = byIdentifier_.find(identifier);
  return found == byIdentifier_.end() ? nullptr : found->second;
}

// A task is recognised by its address and not by its properties, so the root task or a copy of a
// child gives -1.
std::ptrdiff_t TaskConnectivityGraph::indexOf(const Task& task) const {
  if (children_.empty() || &task < children_.data() || &task >= children_.data() + children_.size())
    return -1;
  return &task - children_.data();
}

}  // namespace vntp

// stoTasks_ runs parallel to the graph's children: place i in one belongs to place i in the other.
const vnexec::sto::Task* vntpStoAssociationManager::stoTask(const vntp::Task& task) const {
  const std::ptrdiff_t index = graph_.indexOf(task);
  return index < 0 ? nullptr : &stoTasks_[static_cast<std::size_t>(index)];
}

// ---- Functions

namespace vn::fcncall {

const VNBlock* CompVantorFunction::getBlock() const {
  return properties_.definingBlock ? properties_.definingBlock : properties_.modelReferenceBlock;
}

// The defining block comes first, then the callers, then the paths from referenced models. A
// function brought in by a model reference adds no path for the reference block itself.
std::vector<std::u16string> CompVantorFunction::getPaths() const {
  std::vector<std::u16string> paths;
  paths.reserve(1 + properties_.callerBlocks.size() + properties_.referencedPaths.size());
  if (properties_.definingBlock) paths.push_back(properties_.definingBlock->getFullPath());
  for (const VNBlock* caller : properties_.callerBlocks) paths.push_back(caller->getFullPath());
  // The models of a hierarchy have names of their own, so no path below is one of these.
  paths.insert(paths.end(), properties_.referencedPaths.begin(), properties_.referencedPaths.end());
  return paths;
}

}  // namespace vn::fcncall

// ---- The compiled model

// Blocks to their records' places, probed linearly from a hash of the block's address. A slot
// holds only the place, so that the table is small enough to stay in the cache while it is
// filled; a look-up compares the record's block. Built once and never changed.
class VNCompBD::BlockIndex {
 public:
  // The table has a power of two of slots, more than twice the number of blocks: 3 blocks give
  // bit_ceil(7) = 8 slots and mask 7, and no blocks give one empty slot. Some slot is therefore
  // always empty, which is what ends the probing here and in find.
  explicit BlockIndex(const std::vector<VNCompBlock>& blocks)
      : blocks_(blocks),
        mask_(std::bit_ceil(2 * blocks.size() + 1) - 1),
        slots_(mask_ + 1, kEmpty) {
    for (std::uint32_t i = 0; i < blocks.size(); ++i) {
      std::size_t slot = start(&blocks[i].getBlock());
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
      slots_[slot] = i;
    }
  }

  // The first empty slot on the path proves the block absent. This holds because entries are never
  // removed, which would break the chain of a later one.
  std::optional<std::size_t> find(const VNBlock* block) const {
    for (std::size_t slot = start(block); slots_[slot] != kEmpty; slot = (slot + 1) & mask_)
      if (&blocks_[slots_[slot]].getBlock() == block) return slots_[slot];
    return std::nullopt;
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::size_t start(const VNBlock* block) const {
    // Fibonacci hashing of the address, whose low bits are alike for every allocation.
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
  }
  // Refers to the vector it was built from and does not copy it, so the records must outlive the
  // index and stay unchanged.
  const std::vector<VNCompBlock>& blocks_;
  // Declared before slots_, whose size is computed from it during initialisation.
  std::size_t mask_;
  std::vector<std::uint32_t> slots_;
};

VNCompBD::VNCompBD(Parts parts)
    : root_(parts.root),
      revision_(std::move(parts.revision)),
      service_(std::move(parts.service)),
      graph_(std::make_unique<vntp::TaskConnectivityGraph>(std::move(parts.tasks))),
      multitasking_(parts.multitasking),
      persistData_(std::ranges::none_of(graph_->getRootTask().getChildren(), &vntp::Task::isTimed)),
      functions_(std::move(parts.functions)),
      blocks_(std::move(parts.blocks)),
      systems_(std::move(parts.systems)),
      build_(parts.build) {
  std::vector<vnexec::sto::Task> stoTasks;
  stoTasks.reserve(parts.taskTIDs.size());
  const auto& registry = service_->rateRegistry();
  for (std::int32_t tid : parts.taskTIDs) stoTasks.emplace_back(*registry.at(tid));
  associations_ = std::make_unique<vntpStoAssociationManager>(*graph_, std::move(stoTasks));
  functionIndex_.reserve(functions_.size());
  for (std::size_t i = 0; i < functions_.size(); ++i)
    functionIndex_.emplace(functions_[i].getName(), i);
  blockIndex_ = std::make_unique<const BlockIndex>(blocks_);
}

VNCompBD::~VNCompBD() = default;

namespace {

// Visits the revisions of a compiled hierarchy, each model once, depth first: a model before
// the models it references, in the order it references them. Stops at the first visit that
// answers false; gives whether none did.
template <class Visit>
bool visitRevisions(const VNCompBD::Revision& top, Visit visit) {
  std::vector<const VNCompBD::Revision*> pending = {&top};
  std::unordered_set<double> seen;
  while (!pending.empty()) {
    const VNCompBD::Revision& current = *pending.back();
    pending.pop_back();
    if (!seen.insert(current.model).second) continue;
    if (!visit(current)) return false;
    // Stacked in reverse, so that the first referenced is visited first.
    for (auto referenced = current.referenced.rbegin(); referenced != current.referenced.rend();
         ++referenced)
      pending.push_back(referenced->get());
  }
  return true;
}

}  // namespace

bool VNCompBD::isCurrent() const {
  // Depth first, each model before those it references; a revision found current at this epoch
  // is so with everything below it, and one is marked so once everything below it is.
  const std::uint64_t epoch = VNRootBD::getStructureEpoch();
  std::vector<std::pair<const Revision*, std::size_t>> pending = {{revision_.get(), 0}};
  while (!pending.empty()) {
    const auto [entry, next] = pending.back();
    if (next == 0) {
      if (entry->currentAt.load(std::memory_order_relaxed) == epoch) {
        pending.pop_back();
        continue;
      }
      const VNRootBD* model = Handle2RootBD(entry->model);
      if (!model || model->getStructureRevision() != entry->revision) return false;
    }
    if (next < entry->referenced.size()) {
      ++pending.back().second;
      pending.emplace_back(entry->referenced[next].get(), 0);
      continue;
    }
    entry->currentAt.store(epoch, std::memory_order_relaxed);
    pending.pop_back();
  }
  return true;
}

std::vector<VNRootBD*> VNCompBD::getHierarchy() const {
  std::vector<VNRootBD*> models;
  visitRevisions(*revision_, [&models](const Revision& entry) {
    if (VNRootBD* model = Handle2RootBD(entry.model)) models.push_back(model);
    return true;
  });
  return models;
}

const vn::fcncall::CompVantorFunction* VNCompBD::findCompVantorFunction(
    std::u16string_view name) const {
  const auto found = functionIndex_.find(name);
  return found == functionIndex_.end() ? nullptr : &functions_[found->second];
}

// The look-up compares addresses and does not read the block passed in, so one that has no record
// here simply gives null.
const VNCompBlock* VNCompBD::getCompiledBlock(const VNBlock* block) const {
  const auto found = blockIndex_->find(block);
  return found ? &blocks_[*found] : nullptr;
}

const VNCompBD* VNRootBD::getCompBd(bool evenIfStale) const {
  if (!compiled_ || (!evenIfStale && !compiled_->isCurrent())) return nullptr;
  // The model keeps ownership. Committing a new compile replaces the form, so a caller that needs
  // this one for longer must hold a shared pointer to it.
  return compiled_.get();
}

// ---- Queries by the host's names

namespace VnAutosarClient {

std::size_t getNumTs(const VNCompBD& compiled) {
  return compiled.getCompileService().rateRegistry().size();
}

bool isResetEvent(const vnexec::sto::rate::Rate* rate) {
  return rate && rate->spec().kind == vnexec::sto::RATE_RESET_EVENT;
}

}  // namespace VnAutosarClient

bool MappingServicesUtil::isMultiTaskingComp(const VNCompBD* compiled) {
  return compiled && compiled->isMultiTasking();
}

namespace tessalmapping_core {

std::optional<VNSampleTime> getTsFromTID(const VNRootBD* model, std::int32_t tid) {
  const VNCompBD* compiled = model ? model->getCompBd() : nullptr;
  if (!compiled) return std::nullopt;
  const auto& service = compiled->getCompileService();
  const vnexec::sto::rate::Rate* rate = service.rateRegistry().at(tid);
  if (!rate) return std::nullopt;
  // A continuous rate is reported with the fundamental step as its period: with a step of 0.01 the
  // answer is {0.01, 0}.
  if (rate->spec().kind == vnexec::sto::RATE_CONTINUOUS)
    return VNSampleTime{service.fundamentalStepSize(), 0.0};
  return VNSampleTime{rate->spec().period, rate->spec().offset};
}

}  // namespace tessalmapping_core

std::string checksumObjectName(const VNCompBD* compiled) {
  return compiled ? vn::utf16ToUtf8(compiled->getRootBD().getName()) : std::string();
}
