#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"
#include "vantor/vantorversion.hpp"

namespace vn {
class MappingManager;
namespace edit {
class BusyScope;
}
}  // namespace vn
class VNRootBD;
class VNCompBD;
class UDInterface;
namespace GXL_CORE {
class CImplementationRegistry;
}
namespace vn::detail {
class ModelCompiler;
}

// Block type codes of the host.
enum VNBlockType : std::int32_t {
  VN_BLOCK_FUNCTION_CALLER = 46,
  VN_BLOCK_INPORT = 70,
  VN_BLOCK_OUTPORT = 95,
  VN_BLOCK_SUBSYSTEM = 140,
  VN_BLOCK_RATE_TRANSITION = 120,
  VN_BLOCK_GAIN = 60,
  VN_BLOCK_CONSTANT = 30,
  VN_BLOCK_MODEL_REFERENCE = 89,
  VN_BLOCK_CHART = 180,
};

// The model-file name of a block type ("Inport", ...) and back; unknown gives nullopt.
VANTOR_API const char* blockTypeName(std::int32_t typeCode);
VANTOR_API std::optional<std::int32_t> blockTypeFromName(std::string_view name);
// Every block type's model-file name, joined by ", ".
VANTOR_API std::string blockTypeNames();

// When a block runs. The kinds are told apart by the pair: [-1, 0] inherited, [0, 0]
// continuous, [+inf, 0] constant, [-1, -1] triggered, and [period, offset] with period > 0 and
// 0 <= offset < period discrete.
enum VNSampleTimeKind : std::int32_t {
  VN_SAMPLE_TIME_INHERITED = 0,
  VN_SAMPLE_TIME_CONTINUOUS = 1,
  VN_SAMPLE_TIME_DISCRETE = 2,
  VN_SAMPLE_TIME_CONSTANT = 3,
  VN_SAMPLE_TIME_TRIGGERED = 4,
};

struct VANTOR_API VNSampleTime {
  double period = -1.0;
  double offset = 0.0;

  static VNSampleTime continuous() { return {0.0, 0.0}; }
  static VNSampleTime constant() { return {std::numeric_limits<double>::infinity(), 0.0}; }
  static VNSampleTime triggered() { return {-1.0, -1.0}; }
  // The kind of the pair; nullopt for a pair that is no sample time.
  std::optional<VNSampleTimeKind> kind() const;
  bool operator==(const VNSampleTime&) const = default;
};

// Who may call the function a function block defines. The codes are the compiled visibility
// codes of the function table, where 0 stands for a function defined in no loaded model.
enum VNFunctionVisibility : std::int32_t {
  VN_FUNCTION_SCOPED = 1,    // callers in the graph that holds the function block
  VN_FUNCTION_GLOBAL = 2,    // callers anywhere in the model
  VN_FUNCTION_EXPORTED = 4,  // also callers in the models that reference this one
};

// What a block of the model is. Everything here comes from the model file or from code.
struct VNBlockSpec {
  std::int32_t type = VN_BLOCK_GAIN;
  std::u16string name;
  int portNumber = 0;  // Inport/Outport: 1-based port number
  VNSampleTime sampleTime;
  bool outputFunctionCall = false;  // Inport that emits function calls
  std::u16string functionName;      // function a function block defines or a caller calls
  bool isVantorFunction = false;    // SubSystem that is a function block
  // The function's input and output arguments, for function blocks and callers.
  std::vector<std::string> inputArguments;
  std::vector<std::string> outputArguments;
  std::string sid;                  // compact identifier; given by the model when empty
  std::u16string libraryReference;  // SubSystem: path of the library block it references
  std::string ddsTopic;             // Inport/Outport: DDS topic of the port in the data model
  std::string ddsProfile;           // Inport/Outport: its QoS profile; "(default)" when empty
  // Inport/Outport that is one element of a composite port: the port's name (several blocks
  // then stand for one port) and the element's name.
  std::u16string compositePort;
  std::u16string element;
  std::string modelFile;  // ModelReference: the referenced model's file, as the model file says
  VNFunctionVisibility functionVisibility = VN_FUNCTION_GLOBAL;  // function blocks
  bool doNotCheck =
      false;  // function blocks and callers: the checks before code generation skip it
  // Gain and Constant: the block's parameter (its gain, its value) is a model parameter
  // argument, which each instance of the model's class holds a value of its own of.
  bool modelArgument = false;
};

class VNBlock;
// The blocks of one graph (the root graph or a subsystem's), in graphical order. Each block
// knows its place in its graph, so that removing it needs no search.
using VNGraph = std::list<std::unique_ptr<VNBlock>>;

class VANTOR_API VNBlock {
 public:
  VNBlock(VNRootBD& root, VNBlock* parent, VNBlockSpec&& spec, double handle);
  VNBlock(const VNBlock&) = delete;
  VNBlock& operator=(const VNBlock&) = delete;
  ~VNBlock();

  double getHandle() const { return handle_; }
  std::int32_t getType() const { return spec_.type; }
  const std::u16string& getName() const { return spec_.name; }
  void setName(std::u16string name);
  int getPortNumber() const { return spec_.portNumber; }
  const VNSampleTime& getSampleTime() const { return spec_.sampleTime; }
  const std::u16string& getFunctionName() const { return spec_.functionName; }
  // Composite ports: the port's name is the block's own name unless the block is an element.
  bool isCompositePort() const { return !spec_.compositePort.empty(); }
  const std::u16string& getPortName() const {
    return isCompositePort() ? spec_.compositePort : spec_.name;
  }
  const std::u16string& getElementName() const { return spec_.element; }
  const std::string& getSID() const { return spec_.sid; }
  // "model:sid", the identifier that names the block outside its model.
  std::string getFullSID() const;
  const VNBlockSpec& spec() const { return spec_; }

  VNRootBD& getRootBD() const { return root_; }
  // The subsystem that holds this block, or nullptr for a block of the root graph.
  VNBlock* getParent() const { return parent_; }
  bool isRootLevel() const { return parent_ == nullptr; }
  // These three are asked of every block of a whole-model pass: inline, they read only the
  // description's fields they need.
  // An Inport of the root graph that emits function calls.
  bool isRootFunctionCallInport() const {
    return isRootLevel() && spec_.type == VN_BLOCK_INPORT && spec_.outputFunctionCall;
  }
  // A SubSystem that is a function block.
  bool isVantorFunction() const {
    return spec_.type == VN_BLOCK_SUBSYSTEM && spec_.isVantorFunction;
  }
  // A function block or a function caller with a function name: a block that the model's
  // records of functions hold.
  bool definesOrCallsFunction() const {
    return (isVantorFunction() || spec_.type == VN_BLOCK_FUNCTION_CALLER) &&
           !spec_.functionName.empty();
  }
  // A SubSystem that references a library block.
  bool isLibraryReference() const { return !spec_.libraryReference.empty(); }
  // Inside a library reference: one of the subsystems that hold it references a library.
  bool isWithinLibraryReference() const;
  // Transfers data between rates (rate transitions).
  bool isDataTransferCapable() const;
  // A Chart block, or a block inside one.
  bool isChartOrWithinChart() const;
  // A port of the DDS data model: a root message port with a DDS topic.
  bool isDDSPort() const;
  // The port's QoS profile in the DDS data model.
  std::string getDDSProfile() const;
  // "model/sub/block"; slashes inside names are doubled.
  std::u16string getFullPath() const;
  // The full path with newlines in names replaced by blanks, for messages.
  std::u16string getFormattedPath() const;

  // Blocks of this subsystem's graph, in graphical order (empty for other blocks).
  const VNGraph& children() const { return children_; }
  VNBlock& addChild(VNBlockSpec spec);
  void removeChild(VNBlock& child);

  // A ModelReference block's model, once loaded (nullptr before). Setting one that references
  // this block's model, directly or through others, raises "vantor:model:ModelReferenceCycle";
  // a block of another type raises "vantor:model:NotAModelReference".
  VNRootBD* getReferencedModel() const { return referencedModel_.get(); }
  // The same, shared: a block that references the model too keeps it alive with this one.
  const std::shared_ptr<VNRootBD>& shareReferencedModel() const { return referencedModel_; }
  void setReferencedModel(std::shared_ptr<VNRootBD> model);

 private:
  friend class VNRootBD;
  // Destroys the blocks of a graph and everything inside them.
  static void destroyGraph(VNGraph& graph);
  // What passes over a model read of every block comes first: its model, place, handle and
  // kind share a cache line.
  VNRootBD& root_;
  VNBlock* parent_;
  double handle_;
  VNBlockSpec spec_;
  VNGraph children_;
  VNGraph::iterator place_;  // in the graph that holds this block
  // Shared by the model-reference blocks of a hierarchy that reference one file.
  std::shared_ptr<VNRootBD> referencedModel_;
};

namespace vn {

// Visits every block of `graph` and of the graphs inside it, depth first in graphical order,
// without recursion, as blocks nest as deep as a model makes them: `enter` sees a block before
// the blocks inside it, `leave` after them.
template <class Enter, class Leave>
void walkBlocks(const VNGraph& graph, Enter&& enter, Leave&& leave) {
  if (graph.empty()) return;  // most blocks hold none: no stack for them
  std::vector<std::pair<VNGraph::const_iterator, VNGraph::const_iterator>> pending = {
      {graph.begin(), graph.end()}};
  while (!pending.empty()) {
    auto& [next, end] = pending.back();
    if (next == end) {
      pending.pop_back();
      // The block whose graph this was is the one before its holder's next.
      if (!pending.empty()) leave(**std::prev(pending.back().first));
      continue;
    }
    VNBlock& block = **next++;
    enter(block);
    if (block.children().empty())
      leave(block);
    else
      pending.emplace_back(block.children().begin(), block.children().end());
  }
}

template <class Enter>
void walkBlocks(const VNGraph& graph, Enter&& enter) {
  walkBlocks(graph, std::forward<Enter>(enter), [](VNBlock&) {});
}

}  // namespace vn

// An explicit partition of a multitasking model: a task of its own at a discrete rate.
struct VNPartition {
  std::u16string name;
  VNSampleTime sampleTime;
};

// The external model that a model is a translation of.
struct VNExternMdlXlate {
  std::string source;
};

// The task identifiers a model has given, in the order given, each under the key of the rate
// or partition it went to ("periodic 0.01", "partition Fast", ...; docs/compiled-model.md).
using VNTaskIdentifiers = std::vector<std::pair<std::string, std::int32_t>>;

// A model setting's value.
using VNSettingValue = std::variant<bool, double, std::string>;

class VANTOR_API VNRootBD {
 public:
  explicit VNRootBD(std::u16string name);
  ~VNRootBD();
  VNRootBD(const VNRootBD&) = delete;
  VNRootBD& operator=(const VNRootBD&) = delete;

  double getHandle() const { return handle_; }
  const std::u16string& getName() const { return name_; }
  const std::u16string& getDisplayName() const { return displayName_; }
  void setDisplayName(std::u16string name) { displayName_ = std::move(name); }

  // The root graph, in graphical order.
  const VNGraph& blocks() const { return blocks_; }
  VNBlock& addBlock(VNBlockSpec spec);
  // Removes a block of the root graph or of a subsystem, with everything inside it.
  void removeBlock(VNBlock& block);
  // Describes a block of this model anew; its SID and the blocks inside it stay. The new
  // description is checked as a new block's is, and a block that holds blocks stays a
  // SubSystem; what is refused changes nothing.
  void redescribeBlock(VNBlock& block, VNBlockSpec spec);
  // Raises what redescribeBlock would refuse, and changes nothing.
  void checkRedescription(const VNBlock& block, const VNBlockSpec& spec) const;
  // Every block of the model, depth first in graphical order.
  std::vector<VNBlock*> allBlocks() const;
  // Makes room in the indexes of blocks for `count` more, as a reader that knows how many it
  // will add does: the indexes then grow once instead of step by step.
  void reserveBlocks(std::size_t count);
  // The blocks that define or call the function of this name, in the order they were added.
  std::vector<VNBlock*> blocksWithFunction(std::u16string_view name) const;
  // Whether any block of the model defines or calls a function: the records of function blocks
  // and of callers are not both empty.
  bool definesOrCallsFunctions() const { return !functionUsers_.empty(); }
  // How many blocks define or call it, and the first function block (in the order added) that
  // defines it, or nullptr: both without a walk over those blocks.
  std::size_t countBlocksWithFunction(std::u16string_view name) const;
  VNBlock* findFunctionBlock(std::u16string_view name) const;
  // The block with this compact identifier ("7"), or nullptr.
  VNBlock* findBlockBySID(std::string_view sid) const;
  // The block of a graph (a subsystem, or nullptr for the root graph) with this name.
  VNBlock* findBlock(const VNBlock* graph, std::u16string_view name) const;

  // Settings: every known setting has a value (its default until set). An unknown name or a
  // value of the wrong kind raises "vantor:model:UnknownSetting" / "vantor:model:BadSettingValue".
  const VNSettingValue& getSetting(std::string_view name) const;
  bool getBoolSetting(std::string_view name) const;
  const std::string& getStringSetting(std::string_view name) const;
  double getDoubleSetting(std::string_view name) const;
  void setSetting(std::string_view name, VNSettingValue value);

  // Version of the host that wrote the model file ("" for a model built in code).
  const std::string& getFileVersion() const { return fileVersion_; }
  void setFileVersion(std::string version) { fileVersion_ = std::move(version); }

  // The folder that the relative `modelFile` paths of the model's blocks start from: that of
  // the file it was loaded from, absolute, links resolved; empty for a model built in code, whose
  // paths start from the working directory.
  const std::filesystem::path& getReferenceFolder() const { return referenceFolder_; }
  void setReferenceFolder(std::filesystem::path folder) { referenceFolder_ = std::move(folder); }
  // The same as a version, which is not valid when the file recorded none or a malformed one.
  vnu::VantorVersion getFileVantorVersion() const;

  // The feature levels the model file sets, in file order; saving writes them back.
  using FeatureLevels = std::vector<std::pair<std::string, int>>;
  const FeatureLevels& getFeatureLevels() const { return featureLevels_; }
  void setFeatureLevels(FeatureLevels levels) { featureLevels_ = std::move(levels); }
  // The level of every switch while the model file's mappings were restored; empty for a model
  // built in code. Saving refuses to leave out values that these levels offered.
  const FeatureLevels& getLevelsWhenLoaded() const { return levelsWhenLoaded_; }
  void setLevelsWhenLoaded(FeatureLevels levels) { levelsWhenLoaded_ = std::move(levels); }

  bool isDirty() const { return dirty_; }
  void setDirty(bool dirty = true) { dirty_ = dirty; }
  bool isLoading() const { return loading_; }
  void setLoading(bool loading) { loading_ = loading; }
  // 0 while alive; 2 once its destruction has begun, which tears its mappings down first.
  int getDestroyStage() const { return destroyStage_; }
  // Set while a vn::edit::BusyScope of the model is open: an edit of several blocks is under
  // way, and the mapping is not to be used until it ends.
  bool isEditBusy() const { return editBusyScopes_ > 0; }

  vn::MappingManager& getMappingManager() const { return *mappingManager_; }

  // The older function-prototype control object, or nullptr. Attaching one gives the model
  // ownership (a different object attached before is deleted); deleting an attached object
  // detaches it.
  UDInterface* getGXLCPPFcnClass() const { return legacyObject_; }
  void setGXLCPPFcnClass(UDInterface* object);

  // Host bookkeeping of block identifiers: a SID not used in this model yet.
  std::string nextSID();
  // Counts every change of the model's blocks, their names, its settings, partitions, reset
  // events and references, so that indexes over the model and its compiled form know when
  // they are out of date.
  std::uint64_t getStructureRevision() const { return structureRevision_; }
  // Counts every such change of any model of the process, and every model that goes: what was
  // found current at one count stays current while the count stays.
  static std::uint64_t getStructureEpoch();
  // How many blocks the model has, at every depth.
  std::size_t blockCount() const { return sids_.size(); }

  // Explicit partitions and model-wide reset events, in the order added. A name that is no
  // identifier or is taken raises "vantor:model:BadPartition" / "DuplicatePartition" /
  // "BadResetEvent" / "DuplicateResetEvent"; a partition's sample time must be discrete.
  const std::vector<VNPartition>& getPartitions() const { return partitions_; }
  void addPartition(VNPartition partition);
  void removePartition(std::u16string_view name);
  const std::vector<std::u16string>& getResetEvents() const { return resetEvents_; }
  void addResetEvent(std::u16string identifier);
  void removeResetEvent(std::u16string_view identifier);

  // The external model translation, or nullptr when the model is none.
  const VNExternMdlXlate* getGXLExternMdlXlate() const {
    return externMdlXlate_ ? &*externMdlXlate_ : nullptr;
  }
  void setGXLExternMdlXlate(std::optional<VNExternMdlXlate> translation);

  // The task identifiers the model remembers; they are saved with it. Adding a key that has
  // one, an identifier in use or one outside [kFirstTaskIdentifier, 2^31 - 2], or a key of no
  // rate raises "vantor:model:BadTaskIdentifier".
  static constexpr std::int32_t kFirstTaskIdentifier = 1 << 30;
  const VNTaskIdentifiers& getTaskIdentifiers() const { return taskIdentifiers_; }
  std::optional<std::int32_t> findTaskIdentifier(std::string_view key) const;
  void addTaskIdentifier(std::string key, std::int32_t identifier);
  // Where the counter of new identifiers stands: one above the highest given (the compile gives
  // the lowest unused one once this is above 2^31 - 2).
  std::int32_t nextTaskIdentifier() const;

  // The last compiled form (vn::compile). With `evenIfStale` false, only while it is current:
  // nullptr once a block, setting, partition, reset event or reference of the model or of a
  // model it references has changed since. With `evenIfStale` true, also a stale one, which
  // still tells how the model was last compiled; removing a block drops it for good, so that
  // no compiled form outlives a block it names. Mapping edits never make it stale.
  const VNCompBD* getCompBd(bool evenIfStale = false) const;
  // How the last compile built this model: as the target of a model reference (the models a
  // compile reaches through model-reference blocks), and of which kind (VNMdlRefTarget: 0 none,
  // 1 simulation, 2 code).
  bool isModelReferenceTarget() const { return mdlRefTargetType_ != 0; }
  std::int32_t getMdlRefTgtType() const { return mdlRefTargetType_; }

  // The C implementations made for the model's blocks; they live as long as the model.
  GXL_CORE::CImplementationRegistry& getCImplementations() const { return *cImplementations_; }

  // The root graph's two function records: the names of the functions that the model's
  // function blocks define and those its callers call, at every depth, in name order.
  std::vector<std::u16string> definedFunctionNames() const;
  std::vector<std::u16string> calledFunctionNames() const;

  // The model-reference blocks of the model, at every depth, by handle.
  const std::map<double, VNBlock*>& modelReferenceBlocks() const { return modelReferences_; }

 private:
  friend class VNBlock;
  friend class UDInterface;
  friend class vn::detail::ModelCompiler;
  // Checks a new block against the rules of its graph and claims its name and SID.
  void admitBlock(VNBlock& block);
  void forgetBlock(VNBlock& block);
  void indexFunction(VNBlock& block);
  void unindexFunction(VNBlock& block);
  VNBlock& insertBlock(VNBlock* parent, VNBlockSpec&& spec);
  VNGraph& graphOf(VNBlock* parent);
  // A change that the compiled form and the indexes over the model must see.
  void changeStructure();
  // True when this model is `model` or references it, directly or through others.
  bool reaches(const VNRootBD& model) const;

  double handle_;
  std::u16string name_, displayName_;
  // Blocks by graph (the subsystem, null for the root graph) and the name the block holds,
  // which leaves the index before the name changes and comes back after; and SIDs in use.
  // Hashed: nothing asks for them in order.
  class GraphNames;
  std::unique_ptr<GraphNames> graphNames_;
  // By the number a SID spells: a SID is a positive number without leading zeros, so number and
  // text stand for each other.
  std::unordered_map<int, VNBlock*> sids_;
  VNGraph blocks_;
  std::map<std::string, VNSettingValue, std::less<>> settings_;
  std::string fileVersion_;
  std::filesystem::path referenceFolder_;
  FeatureLevels featureLevels_, levelsWhenLoaded_;
  bool dirty_ = false;
  bool loading_ = false;
  int destroyStage_ = 0;
  int editBusyScopes_ = 0;
  friend class vn::edit::BusyScope;
  int lastSID_ = 0;
  std::uint64_t structureRevision_ = 0;
  std::unique_ptr<vn::MappingManager> mappingManager_;
  UDInterface* legacyObject_ = nullptr;
  // Function name -> the blocks that define or call it, the function blocks and the callers
  // among them, by handle (the order they were added), so that they are found without a search.
  struct FunctionUsers {
    std::map<double, VNBlock*> all;
    std::map<double, VNBlock*> functionBlocks;
    std::map<double, VNBlock*> callers;
  };
  struct WideTextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>()(text);
    }
  };
  std::unordered_map<std::u16string, FunctionUsers, WideTextHash, std::equal_to<>> functionUsers_;
  // The model-reference blocks, by handle, so that the models referenced are found without a
  // walk; and the blocks, of any model, that reference this one, so that a cycle is looked for
  // from the model that gets a reference, which is most often one that nothing references yet.
  std::map<double, VNBlock*> modelReferences_;
  std::map<double, VNBlock*> referrers_;
  std::vector<VNPartition> partitions_;
  std::vector<std::u16string> resetEvents_;
  std::optional<VNExternMdlXlate> externMdlXlate_;
  VNTaskIdentifiers taskIdentifiers_;
  std::map<std::string, std::int32_t, std::less<>> taskIdentifierIndex_;
  std::set<std::int32_t> taskIdentifierValues_;
  std::shared_ptr<const VNCompBD> compiled_;
  std::int32_t mdlRefTargetType_ = 0;
  std::unique_ptr<GXL_CORE::CImplementationRegistry> cImplementations_;
};

// The block or model of a numeric handle; nullptr when it names none (or one destroyed).
VANTOR_API VNBlock* Handle2Block(double handle);
VANTOR_API VNRootBD* Handle2RootBD(double handle);
// The oldest model alive in the process with this name, or nullptr.
VANTOR_API VNRootBD* findLoadedRootBD(std::u16string_view name);
// Every model alive in the process, oldest first.
VANTOR_API std::vector<VNRootBD*> loadedRootBDs();

// Marks the model changed (or not), as an edit of its parameters does. A missing model, or one
// whose destruction has begun, answers a diagnostic and nothing is marked.
VANTOR_API std::optional<vn::Diagnostic> sbd_dirtyNotUpdatingBlockMTimes(VNRootBD* model,
                                                                         bool dirty);

// Known model settings: name, default value and a description, in documentation order.
struct VNSettingInfo {
  const char* name;
  VNSettingValue defaultValue;
  const char* description;
};
VANTOR_API const std::vector<VNSettingInfo>& knownSettings();

// The model's configuration queries.
namespace VNRootBDAPI {
VANTOR_API bool isCppClassGeneration(const VNRootBD& bd);
VANTOR_API bool getIsCPPClassGenMode(const VNRootBD& bd);
VANTOR_API bool getIsKVBTarget(const VNRootBD& bd);
VANTOR_API bool getGXLCombineOutputUpdateFcns(const VNRootBD& bd);
VANTOR_API bool getGXLMdlStepFcnProtoCtrl(const VNRootBD& bd);
VANTOR_API bool getIncludeMdlTerminateFcn(const VNRootBD& bd);
VANTOR_API bool getGXLAutosarCtrl(const VNRootBD& bd);
// The FixedStep setting as a number; nullopt for "auto".
VANTOR_API std::optional<double> getFixedStep(const VNRootBD& bd);
}  // namespace VNRootBDAPI
