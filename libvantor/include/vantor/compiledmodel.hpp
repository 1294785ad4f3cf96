#pragma once

// The compiled form of a model: what the compile step makes of its sample times, partitions,
// reset events, functions and model references. It is built once, with its indexes, and never
// changes; docs/compiled-model.md describes it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/model.hpp"

// How a compile builds the models it reaches through model-reference blocks.
enum VNMdlRefTarget : std::int32_t {
  VN_MDLREF_NONE = 0,        // compiled, not built
  VN_MDLREF_SIMULATION = 1,  // built for simulation
  VN_MDLREF_CODE = 2,        // built as generated code
};

namespace vnexec::sto {

// Kind codes of a rate. The step pass acts on 0, 3 and 4: the rates that run periodically.
enum RateKind : std::int32_t {
  RATE_CONTINUOUS = 0,   // runs at the fundamental step
  RATE_TRIGGERED = 1,    // runs when its trigger fires
  RATE_RESET_EVENT = 2,  // a model-wide reset event
  RATE_PERIODIC = 3,     // discrete: period and offset
  RATE_PARTITION = 4,    // an explicit partition's rate
};

// A rate's period, offset and kind; continuous is (0, 0), triggered and reset events (-1, -1).
struct RateSpec {
  double period = 0.0;
  double offset = 0.0;
  std::int32_t kind = RATE_CONTINUOUS;
  // Rates are the same when their periods and offsets are, exactly: the kind tells apart what
  // runs at a rate, not the rate.
  bool operator==(const RateSpec& other) const {
    return period == other.period && offset == other.offset;
  }
};

namespace rate {

// One rate of the compiled schedule; its TID is its place in the rate table.
class VANTOR_API Rate {
 public:
  Rate(std::int32_t tid, RateSpec spec) : tid_(tid), spec_(spec) {}
  virtual ~Rate() = default;
  std::int32_t tid() const { return tid_; }
  const RateSpec& spec() const { return spec_; }

 private:
  std::int32_t tid_;
  RateSpec spec_;
};

// The rate of a model-wide reset event.
class VANTOR_API ModelWideEventRate : public Rate {
 public:
  ModelWideEventRate(std::int32_t tid, std::u16string identifier)
      : Rate(tid, {-1.0, -1.0, RATE_RESET_EVENT}), identifier_(std::move(identifier)) {}
  const std::u16string& identifier() const { return identifier_; }

 private:
  std::u16string identifier_;
};

}  // namespace rate

// A scheduled task: what the schedule runs, at its base rate.
class VANTOR_API Task {
 public:
  explicit Task(const rate::Rate& baseRate) : baseRate_(&baseRate) {}
  const rate::Rate& baseRate() const { return *baseRate_; }

 private:
  const rate::Rate* baseRate_;
};

}  // namespace vnexec::sto

namespace vnexec::vnstor {

// The rates of a compiled model in TID order.
class VANTOR_API RateRegistry {
 public:
  explicit RateRegistry(std::vector<std::unique_ptr<sto::rate::Rate>> rates)
      : rates_(std::move(rates)) {}
  std::size_t size() const { return rates_.size(); }
  const sto::rate::Rate* at(std::int32_t tid) const;

 private:
  std::vector<std::unique_ptr<sto::rate::Rate>> rates_;
};

namespace util {
// The rate of a TID; nullptr for a TID outside the table.
VANTOR_API const sto::rate::Rate* getRateFromRateIdx(const RateRegistry& registry,
                                                     std::int32_t index);
}  // namespace util

}  // namespace vnexec::vnstor

namespace vnexec {

// The compile's services: the fundamental step and the rates.
class VANTOR_API CompileService {
 public:
  CompileService(double fundamentalStepSize, vnstor::RateRegistry registry)
      : fundamentalStepSize_(fundamentalStepSize), registry_(std::move(registry)) {}
  // The greatest common divisor of the model's periods and offsets, or FixedStep when set; 0
  // when the model has no timed rate and FixedStep is "auto".
  double fundamentalStepSize() const { return fundamentalStepSize_; }
  const vnstor::RateRegistry& rateRegistry() const { return registry_; }

 private:
  double fundamentalStepSize_;
  vnstor::RateRegistry registry_;
};

}  // namespace vnexec

namespace vntp {

// A task of the task graph. The root task has no rate and no identifier (-1); its children run
// at their base rates.
class VANTOR_API Task {
 public:
  struct Properties {
    vnexec::sto::RateSpec baseRate;
    std::int64_t identifier = -1;
    std::u16string name;
    bool partition = false;  // an explicit partition
    bool implicit = false;   // made from the blocks' sample times (continuous and discrete)
  };
  explicit Task(Properties properties) : properties_(std::move(properties)) {}

  const vnexec::sto::RateSpec& getBaseRate() const { return properties_.baseRate; }
  // Persistent: the same for a rate or partition on every compile, after saving and loading.
  std::int64_t getIdentifier() const { return properties_.identifier; }
  // A partition's name, a reset event's identifier, else the key of the task's rate.
  const std::u16string& getName() const { return properties_.name; }
  bool isPartition() const { return properties_.partition; }
  bool isImplicit() const { return properties_.implicit; }
  // Runs periodically: continuous, discrete and partition rates.
  bool isTimed() const;
  // The root task's children, in TID order of their base rates.
  const std::vector<const Task*>& getChildren() const { return children_; }

 private:
  friend class TaskConnectivityGraph;
  Properties properties_;
  std::vector<const Task*> children_;
};

class VANTOR_API TaskConnectivityGraph {
 public:
  // The root task's children, in TID order of their base rates.
  explicit TaskConnectivityGraph(std::vector<Task::Properties> children);
  TaskConnectivityGraph(const TaskConnectivityGraph&) = delete;
  TaskConnectivityGraph& operator=(const TaskConnectivityGraph&) = delete;

  const Task& getRootTask() const { return root_; }
  // The first child that runs periodically, or nullptr.
  const Task* firstTimedTask() const { return firstTimed_; }
  // The implicit task whose base rate has this period and offset, or nullptr.
  const Task* hasImplicitTaskWithBaseRate(const vnexec::sto::RateSpec& rate) const;
  // The task with this identifier, or nullptr.
  const Task* findTask(std::int64_t identifier) const;
  // The place of a child among the root's children, or -1 for the root and foreign tasks.
  std::ptrdiff_t indexOf(const Task& task) const;

 private:
  struct RateHash {
    std::size_t operator()(const vnexec::sto::RateSpec& rate) const;
  };
  std::vector<Task> children_;
  Task root_;
  const Task* firstTimed_ = nullptr;
  std::unordered_map<vnexec::sto::RateSpec, const Task*, RateHash> implicitByRate_;
  std::unordered_map<std::int64_t, const Task*> byIdentifier_;
};

}  // namespace vntp

// The partitioning service: which scheduled task runs each task of the graph.
class VANTOR_API vntpStoAssociationManager {
 public:
  vntpStoAssociationManager(const vntp::TaskConnectivityGraph& graph,
                            std::vector<vnexec::sto::Task> stoTasks)
      : graph_(graph), stoTasks_(std::move(stoTasks)) {}
  // The scheduled task of a child of the root task; nullptr for the root and foreign tasks.
  const vnexec::sto::Task* stoTask(const vntp::Task& task) const;

 private:
  const vntp::TaskConnectivityGraph& graph_;
  std::vector<vnexec::sto::Task> stoTasks_;
};

namespace vn::fcncall {

// One function of a compiled model: defined or called in it, or exported by a model it
// references.
class VANTOR_API CompVantorFunction {
 public:
  struct Properties {
    std::u16string name;
    std::u16string scope;  // a scoped function's graph path; "" for others
    const VNBlock* definingBlock = nullptr;
    const VNBlock* modelReferenceBlock = nullptr;  // when a referenced model exports it
    std::vector<const VNBlock*> callerBlocks;
    std::int32_t visibility = 0;
    bool skipCheck = false;
    // The paths of the blocks that define or call it in the models this one references.
    std::vector<std::u16string> referencedPaths;
    std::string origin;  // the full SID of the function block that defines it, or ""
  };
  explicit CompVantorFunction(Properties properties) : properties_(std::move(properties)) {}

  const std::u16string& getName() const { return properties_.name; }
  // The text next to the name: the path of the graph a scoped function is visible in; "" for
  // a global or exported function and for one defined in no loaded model.
  const std::u16string& getScope() const { return properties_.scope; }
  bool isDefinedInThisModel() const { return properties_.definingBlock != nullptr; }
  bool isCalledInThisModel() const { return !properties_.callerBlocks.empty(); }
  // The function block that defines it here, else the model-reference block through which a
  // referenced model exports it (the first in graphical order), else nullptr.
  const VNBlock* getBlock() const;
  // This model's callers, depth first in graphical order.
  const std::vector<const VNBlock*>& getCallerBlocks() const { return properties_.callerBlocks; }
  // VNFunctionVisibility of the defining block (4 for a function a referenced model exports);
  // 0 for a function defined in no model of the hierarchy.
  std::int32_t getFunctionCompiledVisibility() const { return properties_.visibility; }
  // A block of this model that defines or calls it carries the "do not check" mark.
  bool isSkippedByChecks() const { return properties_.skipCheck; }
  // The full paths of the blocks that define or call it in this model and in every model this
  // one references, directly or through others: this model's first, each path once.
  std::vector<std::u16string> getPaths() const;
  // "model:sid" of the function block that defines it, wherever in the hierarchy; "" for none.
  const std::string& getOrigin() const { return properties_.origin; }

 private:
  Properties properties_;
};

}  // namespace vn::fcncall

// What the compile made of one block.
class VANTOR_API VNCompBlock {
 public:
  VNCompBlock(const VNBlock& block, std::int32_t tid, bool noCImplementation)
      : block_(&block), tid_(tid), noCImplementation_(noCImplementation) {}
  const VNBlock& getBlock() const { return *block_; }
  // The TID of the block's rate; -1 for an inherited or constant sample time.
  std::int32_t getTID() const { return tid_; }
  // No C implementation may be built for the block: it lies in a chart, whose code the chart
  // makes, or within a library reference, whose code the library makes.
  bool cannotBuildCImplementation() const { return noCImplementation_; }

 private:
  friend class vn::detail::ModelCompiler;  // it knows the TIDs only after the visit
  const VNBlock* block_;
  std::int32_t tid_;
  bool noCImplementation_;
};

// A system of the compiled model: the root graph, a subsystem or a chart, with the model-
// reference blocks it holds directly.
struct VNCompSystem {
  const VNBlock* owner = nullptr;  // nullptr for the root graph
  std::vector<const VNBlock*> modelReferenceBlocks;
};

// The compiled model's persistent data.
class VANTOR_API VNCompPersistData {
 public:
  explicit VNCompPersistData(bool noPeriodicFunctions)
      : noPeriodicFunctions_(noPeriodicFunctions) {}
  // No child task runs periodically, so the model has no periodic functions.
  bool hasNoPeriodicFunctions() const { return noPeriodicFunctions_; }

 private:
  bool noPeriodicFunctions_;
};

class VANTOR_API VNCompBD {
 public:
  // How the compile built the model.
  struct Build {
    VNMdlRefTarget target = VN_MDLREF_NONE;  // of the compile as a whole
    bool modelReferenceTarget = false;       // this model was reached through a model reference
    bool accelerated = false;
  };
  struct Parts;
  // A model's structure revision at the compile, with those of the models it references as
  // their compiled forms hold them: each compiled form of a hierarchy shares those of the models
  // below it, rather than a list of the whole hierarchy of its own.
  struct Revision {
    double model = 0;  // its handle
    std::uint64_t revision = 0;
    std::vector<std::shared_ptr<const Revision>> referenced;  // in the order first referenced
    // The structure epoch at which this model and every model below it were last found as at the
    // compile, so that the models of a hierarchy that each ask are not each walked again.
    mutable std::atomic<std::uint64_t> currentAt{0};
  };
  explicit VNCompBD(Parts parts);
  ~VNCompBD();
  VNCompBD(const VNCompBD&) = delete;
  VNCompBD& operator=(const VNCompBD&) = delete;

  VNRootBD& getRootBD() const { return *root_; }
  // The models of the compiled hierarchy that are still alive: this one first, every model
  // after the one that references it, each once.
  std::vector<VNRootBD*> getHierarchy() const;
  // False once the model, or a model it references, has changed since the compile.
  bool isCurrent() const;

  const vnexec::CompileService& getCompileService() const { return *service_; }
  const vntp::TaskConnectivityGraph& taskConnectivityGraph() const { return *graph_; }
  const vntpStoAssociationManager& getStoAssociationManager() const { return *associations_; }
  bool isMultiTasking() const { return multitasking_; }
  const VNCompPersistData& compPersistData() const { return persistData_; }

  // The function table, in the order the model first meets each function (depth first in
  // graphical order, a model-reference block bringing its model's exported functions).
  const std::vector<vn::fcncall::CompVantorFunction>& getCompVantorFunctions() const {
    return functions_;
  }
  const vn::fcncall::CompVantorFunction* findCompVantorFunction(std::u16string_view name) const;

  // Every block of the model has a record; nullptr for a block of another model or one added
  // after the compile.
  const VNCompBlock* getCompiledBlock(const VNBlock* block) const;
  std::size_t compiledBlockCount() const { return blocks_.size(); }
  // The root graph first, then subsystems and charts depth first in graphical order.
  const std::vector<VNCompSystem>& getSystems() const { return systems_; }

  const Build& getBuild() const { return build_; }
  // Built as the target of a model reference.
  bool isModelReferenceBuild() const { return build_.modelReferenceTarget; }
  // The VNMdlRefTarget code it was built as: 0 unless a model-reference target.
  std::int32_t getMdlRefTgtType() const {
    return build_.modelReferenceTarget ? build_.target : VN_MDLREF_NONE;
  }
  bool compileSupportsAcceleration() const { return build_.accelerated; }

 private:
  friend class vn::detail::ModelCompiler;
  VNRootBD* root_;
  std::shared_ptr<const Revision> revision_;
  std::unique_ptr<vnexec::CompileService> service_;
  std::unique_ptr<vntp::TaskConnectivityGraph> graph_;
  std::unique_ptr<vntpStoAssociationManager> associations_;
  bool multitasking_ = false;
  VNCompPersistData persistData_;
  std::vector<vn::fcncall::CompVantorFunction> functions_;
  std::unordered_map<std::u16string_view, std::size_t> functionIndex_;
  std::vector<VNCompBlock> blocks_;
  class BlockIndex;  // open addressing: one allocation, whatever the number of blocks
  std::unique_ptr<const BlockIndex> blockIndex_;
  std::vector<VNCompSystem> systems_;
  Build build_;
};

// The parts the compile step assembles a compiled model from.
// The compiled model's name as the object of its structural checksum items (vnChecksumInfoRec
// finds it by argument-dependent lookup); "" for none.
VANTOR_API std::string checksumObjectName(const VNCompBD* compiled);

struct VNCompBD::Parts {
  VNRootBD* root = nullptr;
  std::shared_ptr<const Revision> revision;
  std::unique_ptr<vnexec::CompileService> service;
  std::vector<vntp::Task::Properties> tasks;
  std::vector<std::int32_t> taskTIDs;  // the TID of each task's scheduled task
  bool multitasking = false;
  std::vector<vn::fcncall::CompVantorFunction> functions;
  std::vector<VNCompBlock> blocks;
  std::vector<VNCompSystem> systems;
  Build build;
};

namespace vn {

struct CompileOptions {
  VNMdlRefTarget target = VN_MDLREF_NONE;
  // Acceleration is a way to simulate: with the code target it raises
  // "vantor:compile:AcceleratedCode".
  bool accelerated = false;
};

// Compiles the model and every model it references (each once), the referenced ones as model-
// reference targets of options.target. Every problem found is one item of the diagnostic
// raised ("vantor:compile:..."), naming the block, partition or model concerned; then nothing
// has changed. Otherwise each model's getCompBd answers its new compiled form, new rates have
// task identifiers, and the model's form is returned.
VANTOR_API std::shared_ptr<const VNCompBD> compile(VNRootBD& model,
                                                   const CompileOptions& options = {});

// Compiles the model as compile does, as the host does before it generates code, then tells each
// of the model's active mappings, in key order, syncCompile and then populateCImplementations.
// A mapping that a hook destroys is not told after. A compile that fails raises before any
// mapping hears of it; a hook that raises raises to the caller, and the compiled form stands.
VANTOR_API std::shared_ptr<const VNCompBD> compileForCodeGeneration(
    VNRootBD& model, const CompileOptions& options = {});
// What compileForCodeGeneration does once the model is compiled: tells each of the model's
// active mappings, in key order, syncCompile and then populateCImplementations. The code
// generator runs it for every model of a compiled hierarchy.
VANTOR_API void runCompileTimePass(VNRootBD& model);

}  // namespace vn

// The compiled model's queries that the host offers by these names.
namespace VnAutosarClient {
// The number of rates (sample times) of the compiled model.
VANTOR_API std::size_t getNumTs(const VNCompBD& compiled);
// A reset event's rate; false for nullptr.
VANTOR_API bool isResetEvent(const vnexec::sto::rate::Rate* rate);
}  // namespace VnAutosarClient
