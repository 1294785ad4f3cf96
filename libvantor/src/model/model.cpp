/*
 * Keeps loaded models and their trees of blocks, with the indexes that find a block by handle, by
 * graph and name, by SID or by the function it defines or calls. A block is born through
 * insertBlock: its constructor has the model check the description and enter it in the model's
 * indexes, then registers the handle; its destructor takes those entries out again. The handle
 * registry and the structure epoch are shared by the whole process, while the other indexes belong
 * to one model. Changes of structure pass through changeStructure, which raises the model's
 * revision and the epoch and marks the model unsaved.
 */
#include "vantor/model.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "compile/decimal.hpp"
#include "compile/ratekeys.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/functions.hpp"
#include "vantor/legacy.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/text.hpp"
#include "vantorsupport/hashindex.hpp"

namespace {

// What each block type is and which attributes a block of it may carry: the one place that
// knows the types.
struct BlockTypeInfo {
  std::int32_t code;
  const char* name;
  // A type with a port must have a number of 1 or more, and it alone may name a compositePort and
  // an element; for the other types the number has to stay 0.
  bool hasPort;
  bool canEmitFunctionCalls;
  // Also decides whether functionVisibility may differ from global.
  bool canBeVantorFunction;
  // Covers the whole call description: the name, the input and output arguments and doNotCheck.
  bool hasFunctionName;
  bool hasChildren;
  bool canBeLibraryReference;
  bool hasDDSTopic;
  bool transfersData;
  // Makes modelFile compulsory, lets setReferencedModel accept a model, and puts the block among
  // the model's modelReferences_.
  bool referencesModel;
  bool hasParameter;  // a gain or a value, which may be a model parameter argument
};

// The flags are positional, in the order of the fields above: Gain, for example, sets only the
// twelfth value, hasParameter. A field added in the middle shifts the meaning of every later flag
// in every row. The order of the rows is also the order in which blockTypeNames lists the types.
constexpr BlockTypeInfo kBlockTypes[] = {
    {VN_BLOCK_INPORT, "Inport", true, true, false, false, false, false, true, false, false, false},
    {VN_BLOCK_OUTPORT, "Outport", true, false, false, false, false, false, true, false, false,
     false},
    {VN_BLOCK_SUBSYSTEM, "SubSystem", false, false, true, true, true, true, false, false, false,
     false},
    {VN_BLOCK_FUNCTION_CALLER, "FunctionCaller", false, false, false, true, false, false, false,
     false, false, false},
    {VN_BLOCK_RATE_TRANSITION, "RateTransition", false, false, false, false, false, false, false,
     true, false, false},
    {VN_BLOCK_GAIN, "Gain", false, false, false, false, false, false, false, false, false, true},
    {VN_BLOCK_CONSTANT, "Constant", false, false, false, false, false, false, false, false, false,
     true},
    {VN_BLOCK_MODEL_REFERENCE, "ModelReference", false, false, false, false, false, false, false,
     false, true, false},
    {VN_BLOCK_CHART, "Chart", false, false, false, false, true, false, false, false, false, false},
};

// Gives nullptr for a code outside the table. Methods of VNBlock use the result unchecked, which
// holds because checkBlockSpec refuses an unknown type both when a block is admitted and when it
// is redescribed.
const BlockTypeInfo* findType(std::int32_t code) {
  const auto found = std::ranges::find(kBlockTypes, code, &BlockTypeInfo::code);
  return found == std::end(kBlockTypes) ? nullptr : found;
}

// Blocks and models by handle, and models by name. Handles count up and are never given twice
// in a process; models of one name are kept oldest first.
struct HandleRegistry {
  // Blocks and models draw from this one counter, so a number never means both. The first handle
  // given is 1, which leaves 0 free to mean "no block", as the edits do for a parent that is the
  // root graph.
  double lastHandle = 0.0;
  // Handles are whole numbers counting up: hashed as they are, neighbours stay neighbours. A
  // number asked for that no handle can be is hashed as any double.
  struct HandleHash {
    // The range is tested before the cast because converting a negative or too large double to an
    // integer is undefined; a NaN fails the first comparison and goes to std::hash too. A fraction
    // such as 2.5 hashes like 2, and the map's comparison of keys then tells them apart.
    std::size_t operator()(double handle) const {
      constexpr double kBeyond = 9007199254740992.0;  // 2^53: doubles count whole numbers to here
      return handle >= 0 && handle < kBeyond ? static_cast<std::size_t>(handle)
                                             : std::hash<double>()(handle);
    }
  };
  // Neither map owns what it points to: a graph owns its blocks, and each object enters itself
  // when constructed and leaves when destroyed.
  std::unordered_map<double, VNBlock*, HandleHash> blocks;
  std::unordered_map<double, VNRootBD*, HandleHash> models;
  // A multimap keeps equal keys in the order they were inserted, which is what puts the oldest
  // model of a name first.
  std::multimap<std::u16string, VNRootBD*, std::less<>> modelsByName;
};

// Created on first use. A model with static storage calls this inside its constructor, so the
// registry is complete before that model is and is destroyed after it.
HandleRegistry& handles() {
  static HandleRegistry registry;
  return registry;
}

double newHandle() { return handles().lastHandle += 1.0; }

// From 1: 0 is the count at which nothing was ever found current.
std::atomic<std::uint64_t> structureEpoch{1};

// The checks below rely on this not returning: checkBlockSpec, for one, goes on to use the type it
// has just found to be non-null.
[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:model", key, std::move(args)));
}

// For message texts only: "%g" keeps six significant digits, so 0.1 reads "0.1" but 1234567 reads
// "1.23457e+06".
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// An attribute left at its default is not present and passes for any type; only one that is set on
// a type that cannot carry it is refused.
void checkAttribute(bool allowed, bool present, const std::string& blockName, const char* attribute,
                    const BlockTypeInfo& type) {
  if (present && !allowed) raise("AttributeNotForType", {blockName, attribute, type.name});
}

// Judges a description on its own, without looking at the graph it goes into, and changes nothing.
// Names being given or free, SIDs and the rules for a chart's children are checked elsewhere.
void checkBlockSpec(const VNBlockSpec& spec, const std::string& name) {
  const BlockTypeInfo* type = findType(spec.type);
  if (!type) raise("UnknownBlockType", {name, std::to_string(spec.type)});
  // Comes before the attribute check so that the message fits: an Inport with port 0 gets
  // BadPortNumber, while a Gain with port 3 gets AttributeNotForType from the next check.
  if (type->hasPort && spec.portNumber < 1) {
    raise("BadPortNumber", {name, std::to_string(spec.portNumber)});
  }
  checkAttribute(type->hasPort, spec.portNumber != 0, name, "port", *type);
  checkAttribute(type->canEmitFunctionCalls, spec.outputFunctionCall, name, "outputFunctionCall",
                 *type);
  checkAttribute(type->canBeVantorFunction, spec.isVantorFunction, name, "isVantorFunction", *type);
  checkAttribute(type->hasFunctionName, !spec.functionName.empty(), name, "functionName", *type);
  checkAttribute(type->hasFunctionName, !spec.inputArguments.empty(), name, "inputArguments",
                 *type);
  checkAttribute(type->hasFunctionName, !spec.outputArguments.empty(), name, "outputArguments",
                 *type);
  checkAttribute(type->canBeLibraryReference, !spec.libraryReference.empty(), name,
                 "libraryReference", *type);
  checkAttribute(type->hasDDSTopic, !spec.ddsTopic.empty(), name, "ddsTopic", *type);
  checkAttribute(type->hasDDSTopic, !spec.ddsProfile.empty(), name, "ddsProfile", *type);
  checkAttribute(type->hasPort, !spec.compositePort.empty(), name, "compositePort", *type);
  checkAttribute(type->hasPort, !spec.element.empty(), name, "element", *type);
  if (!spec.element.empty() && spec.compositePort.empty())
    raise("ElementWithoutCompositePort", {name});
  checkAttribute(type->referencesModel, !spec.modelFile.empty(), name, "modelFile", *type);
  if (type->referencesModel && spec.modelFile.empty()) raise("NoModelFile", {name});
  // A file name ends at a NUL: the file opened would be another than the one named.
  if (spec.modelFile.find('\0') != std::string::npos) raise("NulInModelFile", {name});
  checkAttribute(type->hasFunctionName, spec.doNotCheck, name, "doNotCheck", *type);
  checkAttribute(type->hasParameter, spec.modelArgument, name, "modelArgument", *type);
  // Global is the default and counts as not given, so a Gain may carry it. A Gain marked scoped
  // fails the attribute check; a SubSystem marked scoped passes that one but is refused below
  // unless it is also a function block.
  const bool visibilityGiven = spec.functionVisibility != VN_FUNCTION_GLOBAL;
  checkAttribute(type->canBeVantorFunction, visibilityGiven, name, "functionVisibility", *type);
  const auto visibilities = {VN_FUNCTION_SCOPED, VN_FUNCTION_GLOBAL, VN_FUNCTION_EXPORTED};
  if (std::ranges::find(visibilities, spec.functionVisibility) == visibilities.end() ||
      (visibilityGiven && !spec.isVantorFunction))
    raise("BadFunctionVisibility", {name, std::to_string(spec.functionVisibility)});
  // Any pair that VNSampleTime::kind cannot classify is refused, for example a period of 0.1 with
  // an offset of 0.2.
  const auto& [period, offset] = spec.sampleTime;
  if (!spec.sampleTime.kind()) raise("BadSampleTime", {name, number(period), number(offset)});
}

// "auto", or a step above zero.
void checkFixedStep(const std::string& text) {
  if (text == "auto") return;
  // Text that does not parse and a number whose digits are zero are refused alike, so a stored
  // FixedStep is "auto" or a decimal other than zero.
  const auto step = vn::detail::parseDecimal(text);
  if (!step || step->digits == 0) raise("BadFixedStep", {text});
}

// A chart holds the functions it defines and the callers it calls them from.
void checkChartChild(const VNBlock& chart, const VNBlockSpec& child) {
  // A SubSystem alone is not enough: without isVantorFunction it is an ordinary subsystem, which a
  // chart does not take.
  const bool functionBlock = child.type == VN_BLOCK_SUBSYSTEM && child.isVantorFunction;
  if (!functionBlock && child.type != VN_BLOCK_FUNCTION_CALLER)
    raise("NotForChart", {vn::utf16ToUtf8(child.name), vn::utf16ToUtf8(chart.getFullPath())});
}

// A compact SID is a positive decimal number without leading zeros.
std::optional<int> parseSID(std::string_view sid) {
  // Each number has exactly one accepted spelling, so the integer can stand for the text as a key:
  // "12" gives 12, while "012", "+12", "12a" and "-3" give nothing. Empty text and a number too
  // large for int make from_chars report an error, and that is tested first, so front() is never
  // called on an empty view.
  int value = 0;
  const char* end = sid.data() + sid.size();
  const auto [stop, error] = std::from_chars(sid.data(), end, value);
  if (error != std::errc{} || stop != end || value < 1 || sid.front() == '0') return std::nullopt;
  return value;
}

// The type must be a known one, since blockTypeName gives a null pointer otherwise; callers check
// the description first or pass the type of an existing block.
void checkNameGiven(const std::u16string& name, std::int32_t type) {
  if (name.empty()) raise("EmptyBlockName", {blockTypeName(type)});
}

[[noreturn]] void raiseNameTaken(const VNRootBD& root, const VNBlock* parent,
                                 const std::u16string& name) {
  const std::u16string graph = parent ? parent->getFullPath() : root.getName();
  raise("DuplicateBlockName", {vn::utf16ToUtf8(name), vn::utf16ToUtf8(graph)});
}

// A block's name must be given and free in its graph (the subsystem `parent`, or the root).
void checkNameFree(const VNRootBD& root, const VNBlock* parent, const std::u16string& name,
                   std::int32_t type) {
  checkNameGiven(name, type);
  if (root.findBlock(parent, name)) raiseNameTaken(root, parent, name);
}

// Doubles each '/' inside a name, so that a single '/' in a path can only be a separator: "a/b"
// becomes "a//b". The pathNames function of the edits reads it back.
std::u16string escapedName(const std::u16string& name) {
  std::u16string escaped;
  for (char16_t unit : name) {
    escaped += unit;
    if (unit == u'/') escaped += u'/';
  }
  return escaped;
}

// Indexed by the alternative the variant holds, so the names must follow the order of
// VNSettingValue's alternatives, and a new alternative needs a name here.
const char* kindName(const VNSettingValue& value) {
  constexpr const char* kNames[] = {"logical", "number", "text"};
  return kNames[value.index()];
}

// The last block that references a model takes it along. The models that model references go
// after it rather than inside its destruction, so that a chain of references takes no stack.
void releaseReferencedModel(std::shared_ptr<VNRootBD> model) {
  // Destroying a model destroys its blocks, whose destructors call back into this function. With
  // `releasing` set, such a nested call only queues its model and returns. For A referencing B
  // referencing C, the outermost loop lets go of A, finds B queued, then C, at the same stack
  // depth each time.
  thread_local std::vector<std::shared_ptr<VNRootBD>> pending;
  thread_local bool releasing = false;
  pending.push_back(std::move(model));
  if (releasing) return;
  releasing = true;
  while (!pending.empty()) {
    // Taken out of the vector before it is let go: the destruction at the end of this iteration
    // may push onto `pending`, which can reallocate it. A null pointer, as left by a block that
    // referenced nothing, passes through harmlessly.
    const std::shared_ptr<VNRootBD> next = std::move(pending.back());
    pending.pop_back();
  }
  releasing = false;
}

}  // namespace

// The blocks of every graph by name, in one table of hashes: a block's own bytes are read only
// where the hash of its graph and name matches.
class VNRootBD::GraphNames {
  // Tells blocks whose hashes collide apart. The closure keeps only a view of the name, so it must
  // not outlive the string.
  static auto named(const VNBlock* graph, std::u16string_view name) {
    return [graph, name](const VNBlock& block) {
      return block.getParent() == graph && block.getName() == name;
    };
  }

 public:
  VNBlock* find(const VNBlock* graph, std::u16string_view name) const {
    return index_.find(hashOf(graph, name), named(graph, name));
  }
  // The hash of the block's graph and name, whose cell starts to come from memory.
  std::uint64_t prefetch(const VNBlock& block) const {
    // The hash is handed back so that admitBlock can pass it to emplace and need not compute it
    // again.
    const std::uint64_t hash = hashOf(block);
    index_.prefetch(hash);
    return hash;
  }
  // Enters the block under its graph and name, whose hash is `hash`: the block entered there
  // before, or nullptr.
  VNBlock* emplace(VNBlock& block, std::uint64_t hash) {
    // An entry already there is kept and returned; the new block is then not entered, and the
    // caller has to deal with the clash.
    const auto [entered, added] =
        index_.emplace(hash, &block, named(block.getParent(), block.getName()));
    return added ? nullptr : entered;
  }
  VNBlock* emplace(VNBlock& block) { return emplace(block, hashOf(block)); }
  // The hash comes from the block's present parent and name, so this must run while they are still
  // those the block was entered under: erase first, rename after.
  void erase(const VNBlock& block) { index_.erase(hashOf(block), &block); }
  void reserve(std::size_t count) { index_.reserve(index_.size() + count); }
  void clear() { index_.clear(); }

 private:
  // Mixing in the graph's address lets one table serve all graphs: "Gain1" in two subsystems gives
  // different hashes. The root graph is represented by nullptr.
  static std::uint64_t hashOf(const VNBlock* graph, std::u16string_view name) {
    return vn::mixBits(std::hash<std::u16string_view>()(name) ^
                       static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(graph)));
  }
  static std::uint64_t hashOf(const VNBlock& block) {
    return hashOf(block.getParent(), block.getName());
  }

  vn::HashIndex<VNBlock> index_;
};

// The exact values -1, 0 and infinity are markers, hence the comparisons with ==. {-1, 0} is
// inherited, {-1, -1} triggered, {0, 0} continuous, {infinity, 0} constant and {0.1, 0.05}
// discrete. An offset equal to the period, as in {0.1, 0.1}, is no kind, and neither is a NaN,
// which fails each comparison.
std::optional<VNSampleTimeKind> VNSampleTime::kind() const {
  if (period == -1.0) {
    if (offset == 0.0) return VN_SAMPLE_TIME_INHERITED;
    if (offset == -1.0) return VN_SAMPLE_TIME_TRIGGERED;
    return std::nullopt;
  }
  if (period == 0.0 && offset == 0.0) return VN_SAMPLE_TIME_CONTINUOUS;
  if (period == std::numeric_limits<double>::infinity() && offset == 0.0)
    return VN_SAMPLE_TIME_CONSTANT;
  if (period > 0.0 && period < std::numeric_limits<double>::infinity() && offset >= 0.0 &&
      offset < period)
    return VN_SAMPLE_TIME_DISCRETE;
  return std::nullopt;
}

const char* blockTypeName(std::int32_t typeCode) {
  const BlockTypeInfo* type = findType(typeCode);
  return type ? type->name : nullptr;
}

std::optional<std::int32_t> blockTypeFromName(std::string_view name) {
  // Measured once: every block a file describes names its type.
  static constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kBlockTypes)> names;
    std::ranges::transform(kBlockTypes, names.begin(), &BlockTypeInfo::name);
    return names;
  }();
  const auto found = std::ranges::find(kNames, name);
  if (found == kNames.end()) return std::nullopt;
  // The names were copied in table order, so a position in kNames is the same position in
  // kBlockTypes.
  return kBlockTypes[static_cast<std::size_t>(found - kNames.begin())].code;
}

std::string blockTypeNames() {
  std::string names;
  for (const auto& type : kBlockTypes)
    names += (names.empty() ? "" : ", ") + std::string(type.name);
  return names;
}

// ---- VNBlock

VNBlock::VNBlock(VNRootBD& root, VNBlock* parent, VNBlockSpec&& spec, double handle)
    : root_(root), parent_(parent), handle_(handle), spec_(std::move(spec)) {
  auto& registry = handles();
  if (registry.models.contains(handle))
    gxlcg_assertion_failed("libvantor/model", __LINE__, "Block handle already in use");
  // Comes before the handle is registered, so a refused description never appears under a handle.
  // The destructor does not run for a constructor that throws, so admitBlock itself has to give
  // back the name it claimed.
  root_.admitBlock(*this);
  if (!registry.blocks.try_emplace(handle_, this).second) {
    // Undone by hand for the same reason, before the failure is reported. The registered handle is
    // left alone, since it belongs to the other block.
    root_.forgetBlock(*this);
    gxlcg_assertion_failed("libvantor/model", __LINE__, "Block handle already in use");
  }
}

// The order matters. The blocks inside go first, while their parent is still indexed; forgetBlock
// then needs the name, SID and function name that spec_ still holds. The back link in referrers_
// is erased before the model is released, because releasing it may destroy it.
VNBlock::~VNBlock() {
  destroyGraph(children_);
  handles().blocks.erase(handle_);
  root_.forgetBlock(*this);
  if (referencedModel_) {
    referencedModel_->referrers_.erase(handle_);
    releaseReferencedModel(std::move(referencedModel_));
  }
}

// Deepest first and in graphical order, as destroying each graph in turn would, but without
// recursion: nesting is as deep as the model makes it. A block goes once its graph is empty.
void VNBlock::destroyGraph(VNGraph& graph) {
  // Takes the first block of the innermost graph reached. For a subsystem S holding A and B: S's
  // graph is pushed, A and B go, the empty graph is popped, and S, now empty, goes in turn. The
  // destructor's own call then finds nothing to do, so calls nest no deeper however deep the model
  // is.
  std::vector<VNGraph*> pending = {&graph};
  while (!pending.empty()) {
    VNGraph& top = *pending.back();
    if (top.empty()) {
      pending.pop_back();
    } else if (VNGraph& inside = top.front()->children_; !inside.empty()) {
      pending.push_back(&inside);
    } else {
      top.pop_front();
    }
  }
}

// Setting the name it already has does nothing and leaves the model's dirty mark as it was.
// Everything that can refuse the name runs before the index is touched. Blocks inside keep their
// entries, as those are hashed by this block's address and not by its name.
void VNBlock::setName(std::u16string name) {
  if (name == spec_.name) return;
  vn::utf16ToUtf8(name);  // rejects invalid UTF-16
  checkNameFree(root_, parent_, name, spec_.type);
  root_.graphNames_->erase(*this);
  spec_.name = std::move(name);
  root_.graphNames_->emplace(*this);
  root_.changeStructure();
}

// Text that is not a proper SID finds nothing: "007" does not find block 7.
VNBlock* VNRootBD::findBlockBySID(std::string_view sid) const {
  const auto number = parseSID(sid);
  const auto found = number ? sids_.find(*number) : sids_.end();
  return found == sids_.end() ? nullptr : found->second;
}

std::string VNBlock::getFullSID() const {
  return vn::utf16ToUtf8(root_.getName()) + ":" + spec_.sid;
}

// Starts at the parent: a library reference is not within itself, unlike isChartOrWithinChart,
// which counts the block too.
bool VNBlock::isWithinLibraryReference() const {
  for (const VNBlock* holder = parent_; holder; holder = holder->parent_) {
    if (holder->isLibraryReference()) return true;
  }
  return false;
}

bool VNBlock::isDataTransferCapable() const { return findType(spec_.type)->transfersData; }

bool VNBlock::isChartOrWithinChart() const {
  for (const VNBlock* block = this; block; block = block->parent_) {
    if (block->spec_.type == VN_BLOCK_CHART) return true;
  }
  return false;
}

// A null model clears the reference. The back links in referrers_ are what `reaches` walks, so
// they change together with referencedModel_. The former model is released only after the new one
// is in place, since that may destroy it and everything it alone holds.
void VNBlock::setReferencedModel(std::shared_ptr<VNRootBD> model) {
  if (!findType(spec_.type)->referencesModel)
    raise("NotAModelReference", {vn::utf16ToUtf8(getFullPath()), blockTypeName(spec_.type)});
  if (model == referencedModel_) return;
  // Refuses a model that leads back to this one through any number of references, and also this
  // very model, because `reaches` counts a model as reaching itself.
  if (model && model->reaches(root_))
    raise("ModelReferenceCycle",
          {vn::utf16ToUtf8(getFullPath()), vn::utf16ToUtf8(model->getName())});
  if (referencedModel_) referencedModel_->referrers_.erase(handle_);
  if (model) model->referrers_.emplace(handle_, this);
  releaseReferencedModel(std::exchange(referencedModel_, std::move(model)));
  root_.changeStructure();
}

// An Inport that outputs function calls carries no message and does not count, and neither does a
// port inside a subsystem, even with a topic set.
bool VNBlock::isDDSPort() const {
  const bool messagePort = spec_.type == VN_BLOCK_OUTPORT ||
                           (spec_.type == VN_BLOCK_INPORT && !spec_.outputFunctionCall);
  return isRootLevel() && messagePort && !spec_.ddsTopic.empty();
}

std::string VNBlock::getDDSProfile() const {
  return spec_.ddsProfile.empty() ? "(default)" : spec_.ddsProfile;
}

// Built from the root down, without recursion: blocks nest as deep as the model makes them.
std::u16string VNBlock::getFullPath() const {
  // Collected from the block upwards and joined in reverse. A block named "a/b" in subsystem S of
  // model M gives "M/S/a//b".
  std::vector<const VNBlock*> lineage;
  for (const VNBlock* block = this; block; block = block->parent_) lineage.push_back(block);
  std::u16string path = escapedName(root_.getName());
  for (auto block = lineage.rbegin(); block != lineage.rend(); ++block)
    path += u'/' + escapedName((*block)->spec_.name);
  return path;
}

// For display: names that differ only in a line break and a space look the same here, so it cannot
// serve to look a block up.
std::u16string VNBlock::getFormattedPath() const {
  std::u16string path = getFullPath();
  std::ranges::replace(path, u'\n', u' ');
  return path;
}

VNBlock& VNBlock::addChild(VNBlockSpec spec) {
  if (!findType(spec_.type)->hasChildren) {
    raise("NotASubsystem", {vn::utf16ToUtf8(getFullPath()), blockTypeName(spec_.type)});
  }
  // Checked here because checkBlockSpec does not know the parent; checkRedescription repeats the
  // rule when a block already in a chart changes.
  if (spec_.type == VN_BLOCK_CHART) checkChartChild(*this, spec);
  return root_.insertBlock(this, std::move(spec));
}

void VNBlock::removeChild(VNBlock& child) {
  if (child.parent_ != this) {
    gxlcg_assertion_failed("libvantor/model", __LINE__, "Block is not a child of this subsystem");
  }
  root_.removeBlock(child);
}

// ---- VNRootBD

VNRootBD::VNRootBD(std::u16string name)
    : handle_(newHandle()),
      name_(std::move(name)),
      displayName_(name_),
      graphNames_(std::make_unique<GraphNames>()),
      mappingManager_(std::make_unique<vn::MappingManager>(*this)),
      cImplementations_(std::make_unique<GXL_CORE::CImplementationRegistry>()) {
  // Each known setting is present from the start, which is why a name missing from settings_ can
  // be reported as unknown, and its default fixes the kind of value it takes from then on.
  for (const auto& setting : knownSettings()) settings_.emplace(setting.name, setting.defaultValue);
  handles().models.emplace(handle_, this);
  handles().modelsByName.emplace(name_, this);
}

VNRootBD::~VNRootBD() {
  // Mappings go first and see a dying model whose blocks still exist.
  destroyStage_ = 2;
  mappingManager_.reset();
  cImplementations_.reset();
  delete legacyObject_;
  // The indexes go with the model: blocks need not leave them one by one.
  compiled_.reset();
  // At stage 2 forgetBlock returns at once, so the blocks destroyed below do not look themselves
  // up in indexes that are already empty.
  graphNames_->clear();
  sids_.clear();
  functionUsers_.clear();
  modelReferences_.clear();
  VNBlock::destroyGraph(blocks_);
  auto& registry = handles();
  registry.models.erase(handle_);
  structureEpoch.fetch_add(1, std::memory_order_relaxed);  // compiled forms that name it are stale
  // Other loaded models may have the same name, so the entry to erase is picked by address within
  // the range of that name.
  const auto [first, last] = registry.modelsByName.equal_range(name_);
  registry.modelsByName.erase(
      std::find_if(first, last, [this](const auto& named) { return named.second == this; }));
}

vnu::VantorVersion VNRootBD::getFileVantorVersion() const {
  // A version text that cannot be parsed gives a default-constructed version rather than an error.
  return vnu::VantorVersion::parse(fileVersion_).value_or(vnu::VantorVersion());
}

// The model owns the object it is given and deletes it when another one replaces it or the model
// goes; nullptr just drops the present one. Passing the object already held returns at once, since
// going on would delete it and then keep it.
void VNRootBD::setGXLCPPFcnClass(UDInterface* object) {
  if (object == legacyObject_) return;
  if (object && object->attachedTo_ && object->attachedTo_ != this) {
    gxlcg_assertion_failed("libvantor/model", __LINE__,
                           "The function-prototype control object belongs to another model");
  }
  // Before the former object goes: an object that another owner holds leaves the model as it was.
  if (object) object->checkCanBeTakenOver();
  delete legacyObject_;
  legacyObject_ = object;
  if (object) {
    object->takeOverFromM();
    object->attachedTo_ = this;
  }
}

VNBlock& VNRootBD::addBlock(VNBlockSpec spec) { return insertBlock(nullptr, std::move(spec)); }

// The block's constructor does the checking and indexing, so a refusal throws before push_back and
// the graph stays as it was; only the handle drawn for it is used up. The place in the list is
// kept so that removeBlock can unlink the block without searching.
VNBlock& VNRootBD::insertBlock(VNBlock* parent, VNBlockSpec&& spec) {
  auto& graph = graphOf(parent);
  graph.push_back(std::make_unique<VNBlock>(*this, parent, std::move(spec), newHandle()));
  VNBlock& added = *graph.back();
  added.place_ = std::prev(graph.end());
  setDirty();
  return added;
}

VNGraph& VNRootBD::graphOf(VNBlock* parent) { return parent ? parent->children_ : blocks_; }

// Takes away the block with everything inside it. Their handles stop resolving and references to
// them dangle, which is why the edits remember handles and look them up again.
void VNRootBD::removeBlock(VNBlock& block) {
  if (&block.root_ != this) {
    gxlcg_assertion_failed("libvantor/model", __LINE__, "Block belongs to another model");
  }
  // Out of the graph before it goes, so that nothing sees it half-destroyed.
  std::unique_ptr<VNBlock> removed = std::move(*block.place_);
  graphOf(block.parent_).erase(block.place_);
  removed.reset();
  setDirty();
}

// `count` is how many blocks are still to come, on top of those present. It only saves rehashing;
// adding more or fewer is fine.
void VNRootBD::reserveBlocks(std::size_t count) {
  graphNames_->reserve(count);
  sids_.reserve(sids_.size() + count);
  handles().blocks.reserve(handles().blocks.size() + count);
}

std::vector<VNBlock*> VNRootBD::allBlocks() const {
  std::vector<VNBlock*> all;
  all.reserve(blockCount());
  vn::walkBlocks(blocks_, [&all](VNBlock& block) { all.push_back(&block); });
  return all;
}

std::vector<VNBlock*> VNRootBD::blocksWithFunction(std::u16string_view name) const {
  std::vector<VNBlock*> blocks;
  if (const auto found = functionUsers_.find(name); found != functionUsers_.end())
    for (const auto& [handle, block] : found->second.all) blocks.push_back(block);
  return blocks;
}

std::size_t VNRootBD::countBlocksWithFunction(std::u16string_view name) const {
  const auto found = functionUsers_.find(name);
  return found == functionUsers_.end() ? 0 : found->second.all.size();
}

// More than one block may define a function of the same name; this gives the first in the index.
VNBlock* VNRootBD::findFunctionBlock(std::u16string_view name) const {
  const auto found = functionUsers_.find(name);
  if (found == functionUsers_.end() || found->second.functionBlocks.empty()) return nullptr;
  return found->second.functionBlocks.begin()->second;
}

VNBlock* VNRootBD::findBlock(const VNBlock* graph, std::u16string_view name) const {
  return graphNames_->find(graph, name);
}

// Completes and enters a block that is still being constructed. Whatever may refuse it comes
// before indexFunction, so the function index never holds a refused block.
void VNRootBD::admitBlock(VNBlock& block) {
  auto& spec = block.spec_;
  // The name's cell comes while the description is checked.
  const std::uint64_t nameHash = graphNames_->prefetch(block);
  const std::string name = vn::utf16ToUtf8(spec.name);
  checkBlockSpec(spec, name);
  checkNameGiven(spec.name, spec.type);
  // The name and the SID are claimed with one lookup each; a name claimed for a block whose
  // SID is refused is given back.
  if (graphNames_->emplace(block, nameHash)) raiseNameTaken(*this, block.parent_, spec.name);
  try {
    // lastSID_ is at least as high as each SID admitted so far, so the number after it is free:
    // after a block read with SID "40", the next block without one gets "41".
    if (spec.sid.empty()) spec.sid = nextSID();
    const auto sid = parseSID(spec.sid);
    if (!sid) raise("BadSID", {name, spec.sid});
    if (!sids_.try_emplace(*sid, &block).second) raise("DuplicateSID", {name, spec.sid});
    lastSID_ = std::max(lastSID_, *sid);
  } catch (...) {
    graphNames_->erase(block);
    throw;
  }
  indexFunction(block);
  changeStructure();
}

void VNRootBD::forgetBlock(VNBlock& block) {
  if (destroyStage_ == 2) return;  // the model goes, with its indexes and compiled form
  graphNames_->erase(block);
  // Dereferenced without a check because an admitted block has a valid SID: admitBlock verified it
  // and redescribeBlock carries it over.
  sids_.erase(*parseSID(block.spec_.sid));
  unindexFunction(block);
  changeStructure();
  compiled_.reset();  // it names the block
  if (mappingManager_) mappingManager_->forgetBlock(&block);
}

// The indexes a block is in by what it is: the users of its function, the model references.
void VNRootBD::indexFunction(VNBlock& block) {
  if (findType(block.spec_.type)->referencesModel) modelReferences_.emplace(block.handle_, &block);
  // A SubSystem that keeps a function name while it is no function block defines nothing.
  if (!block.definesOrCallsFunction()) return;
  // Creates the entry on first use; unindexFunction drops it with its last block, so a name in
  // functionUsers_ has at least one user.
  FunctionUsers& users = functionUsers_[block.spec_.functionName];
  users.all.emplace(block.handle_, &block);
  if (block.isVantorFunction()) users.functionBlocks.emplace(block.handle_, &block);
  if (block.spec_.type == VN_BLOCK_FUNCTION_CALLER) users.callers.emplace(block.handle_, &block);
}

// Finds the entry by the function name in spec_, so it must run before the description changes.
// Erasing a handle that is not there does nothing, so it needs no test of what kind of block this
// is.
void VNRootBD::unindexFunction(VNBlock& block) {
  modelReferences_.erase(block.handle_);
  const auto found = functionUsers_.find(block.spec_.functionName);
  if (found == functionUsers_.end()) return;
  found->second.all.erase(block.handle_);
  found->second.functionBlocks.erase(block.handle_);
  found->second.callers.erase(block.handle_);
  if (found->second.all.empty()) functionUsers_.erase(found);
}

// Changes nothing, so a caller can ask beforehand: changeBlock in the edits does so before it
// tells the mappings anything, and redescribeBlock asks again.
void VNRootBD::checkRedescription(const VNBlock& block, const VNBlockSpec& spec) const {
  if (&block.root_ != this) {
    gxlcg_assertion_failed("libvantor/model", __LINE__, "Block belongs to another model");
  }
  checkBlockSpec(spec, vn::utf16ToUtf8(spec.name));
  // Only a new name is looked up; the unchanged one would find the block itself and be refused as
  // taken.
  if (spec.name != block.spec_.name) checkNameFree(*this, block.parent_, spec.name, spec.type);
  if (block.parent_ && block.parent_->spec_.type == VN_BLOCK_CHART)
    checkChartChild(*block.parent_, spec);
  // From here on the blocks inside limit the change: the new type must be able to hold blocks, and
  // a subsystem can become a chart only if each direct child is a function block or a function
  // caller.
  if (block.children_.empty()) return;
  if (!findType(spec.type)->hasChildren)
    raise("BlocksInsideNeedASubsystem",
          {vn::utf16ToUtf8(block.getFullPath()), blockTypeName(spec.type)});
  if (spec.type == VN_BLOCK_CHART)
    for (const auto& child : block.children_) checkChartChild(block, child->spec_);
}

void VNRootBD::redescribeBlock(VNBlock& block, VNBlockSpec spec) {
  checkRedescription(block, spec);
  // The block keeps its SID whatever the given description says, which also keeps the entry in
  // sids_ right without touching it.
  spec.sid = block.spec_.sid;
  // Both indexes are keyed by what the old description says, so the block leaves them before spec_
  // is replaced and enters them again after.
  graphNames_->erase(block);
  unindexFunction(block);
  block.spec_ = std::move(spec);
  graphNames_->emplace(block);
  indexFunction(block);
  changeStructure();
}

// The revision counts changes of this model, the epoch those of all models in the process, so an
// unchanged epoch shows at one glance that no model's structure has changed.
void VNRootBD::changeStructure() {
  ++structureRevision_;
  structureEpoch.fetch_add(1, std::memory_order_relaxed);
  setDirty();
}

std::uint64_t VNRootBD::getStructureEpoch() {
  // Relaxed order is enough for a bare counter, but reading it makes no other thread's changes to
  // a model visible.
  return structureEpoch.load(std::memory_order_relaxed);
}

bool VNRootBD::reaches(const VNRootBD& model) const {
  // Walked back from `model` through the blocks that reference it, each model once: the model
  // that gets a reference is most often one being read, which nothing references yet, while
  // the one it gets may hold a long chain.
  std::vector<const VNRootBD*> next = {&model};
  // Say A references B and B references C, and C is to reference A. A.reaches(C) starts at C, goes
  // to its referrer B, then to A, which is `this`: true, so the reference is refused. `seen` keeps
  // a model with several referencing blocks from being walked twice.
  std::unordered_set<const VNRootBD*> seen = {&model};
  while (!next.empty()) {
    const VNRootBD* current = next.back();
    next.pop_back();
    if (current == this) return true;
    for (const auto& [handle, block] : current->referrers_) {
      const VNRootBD* referrer = &block->getRootBD();
      if (seen.insert(referrer).second) next.push_back(referrer);
    }
  }
  return false;
}

std::vector<std::u16string> VNRootBD::definedFunctionNames() const {
  std::vector<std::u16string> names;
  for (const auto& [name, users] : functionUsers_)
    if (!users.functionBlocks.empty()) names.push_back(name);
  std::ranges::sort(names);
  return names;
}

std::vector<std::u16string> VNRootBD::calledFunctionNames() const {
  std::vector<std::u16string> names;
  for (const auto& [name, users] : functionUsers_)
    if (!users.callers.empty()) names.push_back(name);
  std::ranges::sort(names);
  return names;
}

void VNRootBD::addPartition(VNPartition partition) {
  const std::string name = vn::utf16ToUtf8(partition.name);
  // kind() gives an optional, and an empty one also differs from the discrete kind, so malformed
  // sample times are refused here together with inherited, continuous, triggered and constant
  // ones.
  if (!vn::detail::isIdentifier(partition.name) ||
      partition.sampleTime.kind() != VN_SAMPLE_TIME_DISCRETE)
    raise("BadPartition",
          {name, number(partition.sampleTime.period), number(partition.sampleTime.offset)});
  if (std::ranges::find(partitions_, partition.name, &VNPartition::name) != partitions_.end())
    raise("DuplicatePartition", {name});
  partitions_.push_back(std::move(partition));
  changeStructure();
}

void VNRootBD::removePartition(std::u16string_view name) {
  const auto found = std::ranges::find(partitions_, name, &VNPartition::name);
  // Removing a name that is not there is no error and leaves the revision and the dirty mark
  // alone.
  if (found == partitions_.end()) return;
  partitions_.erase(found);
  changeStructure();
}

void VNRootBD::addResetEvent(std::u16string identifier) {
  const std::string name = vn::utf16ToUtf8(identifier);
  if (!vn::detail::isIdentifier(identifier)) raise("BadResetEvent", {name});
  if (std::ranges::find(resetEvents_, identifier) != resetEvents_.end())
    raise("DuplicateResetEvent", {name});
  resetEvents_.push_back(std::move(identifier));
  changeStructure();
}

void VNRootBD::removeResetEvent(std::u16string_view identifier) {
  const auto found = std::ranges::find(resetEvents_, identifier);
  if (found == resetEvents_.end()) return;
  resetEvents_.erase(found);
  changeStructure();
}

void VNRootBD::setGXLExternMdlXlate(std::optional<VNExternMdlXlate> translation) {
  // Same means both absent, or both present with equal `source`. The test of `translation` guards
  // the dereferences when both are absent.
  const bool same = translation.has_value() == externMdlXlate_.has_value() &&
                    (!translation || translation->source == externMdlXlate_->source);
  if (same) return;
  externMdlXlate_ = std::move(translation);
  changeStructure();
}

std::optional<std::int32_t> VNRootBD::findTaskIdentifier(std::string_view key) const {
  const auto found = taskIdentifierIndex_.find(key);
  if (found == taskIdentifierIndex_.end()) return std::nullopt;
  return found->second;
}

void VNRootBD::addTaskIdentifier(std::string key, std::int32_t identifier) {
  // One below the largest value, so that the addition in nextTaskIdentifier cannot overflow: with
  // 2147483646 in use it gives 2147483647, which this method then refuses.
  constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max() - 1;
  const bool inRange = identifier >= kFirstTaskIdentifier && identifier <= kLast;
  if (!inRange || taskIdentifierValues_.contains(identifier) ||
      !vn::detail::isTaskIdentifierKey(key) || taskIdentifierIndex_.contains(key))
    raise("BadTaskIdentifier", {key, std::to_string(identifier)});
  // The map by key, the set of values and the list hold the same pairs and must grow together. The
  // key is copied first and moved only in the last step. The model is marked unsaved, but its
  // structure revision does not change.
  taskIdentifierIndex_.emplace(key, identifier);
  taskIdentifierValues_.insert(identifier);
  taskIdentifiers_.emplace_back(std::move(key), identifier);
  setDirty();
}

std::int32_t VNRootBD::nextTaskIdentifier() const {
  // One above the highest in use; gaps are not filled. With 9 as the highest, it gives 10 even if
  // a lower number is free.
  return taskIdentifierValues_.empty() ? kFirstTaskIdentifier : *taskIdentifierValues_.rbegin() + 1;
}

std::string VNRootBD::nextSID() { return std::to_string(++lastSID_); }

const VNSettingValue& VNRootBD::getSetting(std::string_view name) const {
  const auto found = settings_.find(name);
  if (found == settings_.end()) raise("UnknownSetting", {std::string(name)});
  return found->second;
}

namespace {

// get_if gives null when the variant holds another kind, and the message then names both the kind
// asked for and the kind held. The result refers into `value` and lives no longer than it does.
template <typename T>
const T& settingAs(const VNSettingValue& value, std::string_view name, const char* expected) {
  const T* typed = std::get_if<T>(&value);
  if (!typed) raise("BadSettingValue", {std::string(name), expected, kindName(value)});
  return *typed;
}

}  // namespace

bool VNRootBD::getBoolSetting(std::string_view name) const {
  return settingAs<bool>(getSetting(name), name, "logical");
}

// The reference leads into the model's stored setting, so a later setSetting of the same name
// changes what it shows.
const std::string& VNRootBD::getStringSetting(std::string_view name) const {
  return settingAs<std::string>(getSetting(name), name, "text");
}

double VNRootBD::getDoubleSetting(std::string_view name) const {
  return settingAs<double>(getSetting(name), name, "number");
}

void VNRootBD::setSetting(std::string_view name, VNSettingValue value) {
  const auto found = settings_.find(name);
  if (found == settings_.end()) raise("UnknownSetting", {std::string(name)});
  // A setting keeps the kind of its default: FixedStep takes the text "0.1" but not the number
  // 0.1. This also makes the std::get below certain to find text.
  if (found->second.index() != value.index()) {
    raise("BadSettingValue", {std::string(name), kindName(found->second), kindName(value)});
  }
  // An equal value returns before changeStructure, so setting it again neither raises the epoch
  // nor marks the model unsaved.
  if (found->second == value) return;
  if (name == "FixedStep") checkFixedStep(std::get<std::string>(value));
  found->second = std::move(value);
  changeStructure();
}

// Gives nullptr for a block that is gone, for a number never given and for a model's handle.
// Because handles are not reused, an old one cannot lead to a newer block.
VNBlock* Handle2Block(double handle) {
  const auto& blocks = handles().blocks;
  const auto found = blocks.find(handle);
  return found == blocks.end() ? nullptr : found->second;
}

VNRootBD* Handle2RootBD(double handle) {
  const auto& models = handles().models;
  const auto found = models.find(handle);
  return found == models.end() ? nullptr : found->second;
}

VNRootBD* findLoadedRootBD(std::u16string_view name) {
  const auto& models = handles().modelsByName;
  // lower_bound lands on the first entry not below the name: the oldest model of that name if
  // there is one, otherwise a neighbour, which the comparison of names rules out.
  const auto oldest = models.lower_bound(name);
  return oldest == models.end() || oldest->first != name ? nullptr : oldest->second;
}

// Reports a refusal as a returned diagnostic instead of raising it; an empty result means that the
// mark was set.
std::optional<vn::Diagnostic> sbd_dirtyNotUpdatingBlockMTimes(VNRootBD* model, bool dirty) {
  if (!model) return vn::Diagnostic::create("vantor:model", "NoModelToMark");
  if (model->getDestroyStage() != 0)
    return vn::Diagnostic::create("vantor:model", "ModelBeingDestroyed",
                                  {vn::utf16ToUtf8(model->getName())});
  model->setDirty(dirty);
  return std::nullopt;
}

std::vector<VNRootBD*> loadedRootBDs() {
  std::vector<VNRootBD*> models;
  for (const auto& [handle, model] : handles().models) models.push_back(model);
  // The map has no order of its own; as handles count up, sorting by them gives the models in the
  // order they were created.
  std::ranges::sort(models, {}, &VNRootBD::getHandle);
  return models;
}

const std::vector<VNSettingInfo>& knownSettings() {
  // One line per setting; a model has every one of them, at its default until set.
  static const std::vector<VNSettingInfo> settings = {
      {"CodeInterfacePackaging", std::string("C++ class"),
       "How the generated code is packaged: \"C++ class\", \"Reusable function\" or "
       "\"Nonreusable function\""},
      {"TargetLang", std::string("C++"), "Language of the generated code"},
      {"SystemTargetFile", std::string("ert.tlc"), "Code generation target"},
      {"CombineOutputUpdateFcns", true, "One step function per rate instead of output and update"},
      {"IncludeMdlTerminateFcn", true, "Generate a terminate function"},
      {"AutosarCompliant", false, "Generate AUTOSAR-compliant code"},
      {"Solver", std::string("FixedStepDiscrete"), "Solver of the model"},
      {"FixedStep", std::string("auto"),
       "Fundamental step size: a decimal number, or \"auto\" for the greatest common divisor "
       "of the model's periods and offsets"},
      {"Multitasking", false, "Each rate runs as a task of its own, instead of all in one task"},
      {"KVBTarget", true,
       "The target is of the KVB family, which generates C++ classes with mappings"},
      {"StepFunctionPrototypeControl", false,
       "The step function's prototype comes from the function-prototype control object"},
      {"CAPIRootInports", false,
       "The generated C API gives access to the root Inports' signals, so that they cannot be "
       "arguments of the step function"},
  };
  return settings;
}

namespace VNRootBDAPI {

bool isCppClassGeneration(const VNRootBD& bd) {
  // An exact comparison: any other text, even one differing only in case, counts as not generating
  // a C++ class.
  return bd.getStringSetting("CodeInterfacePackaging") == "C++ class";
}

bool getIsCPPClassGenMode(const VNRootBD& bd) { return isCppClassGeneration(bd); }

bool getIsKVBTarget(const VNRootBD& bd) { return bd.getBoolSetting("KVBTarget"); }

bool getGXLCombineOutputUpdateFcns(const VNRootBD& bd) {
  return bd.getBoolSetting("CombineOutputUpdateFcns");
}

bool getGXLMdlStepFcnProtoCtrl(const VNRootBD& bd) {
  return bd.getBoolSetting("StepFunctionPrototypeControl");
}

bool getIncludeMdlTerminateFcn(const VNRootBD& bd) {
  return bd.getBoolSetting("IncludeMdlTerminateFcn");
}

bool getGXLAutosarCtrl(const VNRootBD& bd) { return bd.getBoolSetting("AutosarCompliant"); }

std::optional<double> getFixedStep(const VNRootBD& bd) {
  // "auto" is no decimal number and so gives an empty result, which leaves it to the caller to
  // work out the step.
  const auto step = vn::detail::parseDecimal(bd.getStringSetting("FixedStep"));
  if (!step) return std::nullopt;
  return vn::detail::toDouble(*step);
}

}  // namespace VNRootBDAPI
