/*
 * Turns model text or a model file into a VNRootBD, along with the models its blocks reference.
 * The text is parsed to a tree, and loadHierarchy drives a list of open files, each with a
 * ModelReader that stops when a block references a file not loaded yet. That file is read and
 * finished first, then its model is supplied to the waiting block and the outer reader goes on.
 * HierarchyLoad is shared by the readers for paths, model names and the feature levels to put back
 * after a failure. Refusals by the model are raised again at the text position they are about.
 */
#include "vantor/modelfile.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "compile/ratekeys.hpp"
#include "files/filepaths.hpp"
#include "files/jsontree.hpp"
#include "files/savedmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/legacy.hpp"
#include "vantor/pluginapi.hpp"
#include "vantor/text.hpp"
#include "vantor/vantorversion.hpp"

namespace vn {
namespace {

using detail::expect;
using detail::integerOf;
using detail::JsonValue;
using detail::keyText;
using detail::kindOf;
using detail::logicalOf;
using detail::matchKeys;
using detail::Member;
using detail::normalPath;
using detail::numberOf;
using detail::SourceText;
using detail::textOf;
using detail::TextPosition;

constexpr const char* kFormatName = "vantor-model";
// Compared as text, not as a number: "1.0" passes, while "1.00" and "1.1" are refused.
constexpr const char* kFormatVersion = "1.0";

// ---- Blocks

std::int32_t blockTypeOf(const SourceText& source, const Member& member) {
  const std::string_view name = textOf(source, member);
  const auto type = blockTypeFromName(name);
  // fail() does not return, which is what makes the dereference of the optional below valid.
  if (!type) {
    source.fail(member.value.position, "UnknownBlockType", {std::string(name), blockTypeNames()});
  }
  return *type;
}

// The name of an entry of a table of names.
constexpr auto nameOf = [](const auto& entry) { return entry.first; };

// JSON has no infinity: the kinds that are no period and offset are named.
constexpr std::pair<const char*, VNSampleTime (*)()> kNamedSampleTimes[] = {
    {"inherited", [] { return VNSampleTime{}; }},
    {"continuous", VNSampleTime::continuous},
    {"constant", VNSampleTime::constant},
    {"triggered", VNSampleTime::triggered},
};

// Three spellings are read: a name from kNamedSampleTimes, a bare number as a period with offset
// 0, or a pair. So 0.1 gives {0.1, 0.0} and [0.1, 0.05] gives {0.1, 0.05}. The values themselves
// are judged later by the model, whose BadSampleTime is led back to this key by keyOfRefusal.
VNSampleTime sampleTimeOf(const SourceText& source, const Member& member) {
  const std::string what = keyText(member.key);
  if (member.value.is<std::string_view>()) {
    const std::string_view name = member.value.get<std::string_view>();
    for (const auto& [text, make] : kNamedSampleTimes)
      if (name == text) return make();
    source.fail(member.value.position, "BadChoice",
                {std::string(name), std::string(member.key),
                 "a period, [period, offset], " + detail::quotedList(kNamedSampleTimes, nameOf)});
  }
  // What is neither a text nor an array goes to numberOf, so a value of a wrong kind is judged
  // there as a number.
  if (!member.value.is<JsonValue::Array>()) return {numberOf(source, member.value, what), 0.0};
  const auto pair = member.value.get<JsonValue::Array>();
  // Must come before the two elements are indexed: [0.1] or an empty array stops here.
  if (pair.size() != 2) {
    source.fail(member.value.position, "BadValue",
                {std::string(member.key), "expected [period, offset]"});
  }
  return {numberOf(source, pair[0], what), numberOf(source, pair[1], what)};
}

// Serves both the lookup and the list of choices in the message, so a new entry shows up in both.
constexpr std::pair<const char*, VNFunctionVisibility> kVisibilities[] = {
    {"scoped", VN_FUNCTION_SCOPED},
    {"global", VN_FUNCTION_GLOBAL},
    {"exported", VN_FUNCTION_EXPORTED},
};

// The match is exact and minds the case: "Global" is refused.
VNFunctionVisibility visibilityOf(const SourceText& source, const Member& member) {
  const std::string_view text = textOf(source, member);
  for (const auto& [name, visibility] : kVisibilities)
    if (text == name) return visibility;
  source.fail(
      member.value.position, "BadChoice",
      {std::string(text), std::string(member.key), detail::quotedList(kVisibilities, nameOf)});
}

// Letters are compared by ASCII range, so the locale has no say. The empty name is ruled out
// before name[0] is read, and '_' may follow but not lead: "a_1" passes, "_a" and "1a" do not.
bool isIdentifier(std::string_view name) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isWordChar = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; };
  return !name.empty() && isLetter(name[0]) && std::ranges::all_of(name, isWordChar);
}

// A function's argument names: identifiers, each once.
std::vector<std::string> argumentNamesOf(const SourceText& source, const Member& member) {
  std::vector<std::string> names;
  for (const JsonValue& value :
       expect<JsonValue::Array>(source, member.value, keyText(member.key), "an array")) {
    const std::string_view name =
        expect<std::string_view>(source, value, "an argument of " + keyText(member.key), "a text");
    // The search covers the names accepted so far, so in ["u", "v", "u"] it is the third element
    // whose position is reported.
    if (!isIdentifier(name) || std::ranges::find(names, name) != names.end())
      source.fail(value.position, "BadValue",
                  {std::string(member.key), "arguments are distinct identifiers"});
    names.emplace_back(name);
  }
  return names;
}

using BlockKeyReader = void (*)(const SourceText&, const Member&, VNBlockSpec&);

// One row of the table that drives the reading of a block. A row's index is also the index of its
// member in MatchedKeys.
struct BlockKey {
  std::string_view name;  // measured once: every block's keys are matched against these
  bool required;
  BlockKeyReader read;  // nullptr: read once the block exists
};

// Keys are read in the order of this table, whatever their order in the file. Each reader fills
// one field of its own, so none depends on another having run. To add a key, add a row; lookups by
// name go through blockKeyIndex or memberNamed, so rows may move.
constexpr BlockKey kBlockKeys[] = {
    {"type", true,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.type = blockTypeOf(s, m);
     }},
    {"name", true,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.name = utf8ToUtf16(textOf(s, m));
     }},
    {"port", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       // Only the conversion is done here. A number the model refuses comes back as BadPortNumber
       // when the block is added, and is then reported at this key's value.
       spec.portNumber = integerOf(s, m);
     }},
    {"sampleTime", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.sampleTime = sampleTimeOf(s, m);
     }},
    {"outputFunctionCall", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.outputFunctionCall = logicalOf(s, m);
     }},
    {"functionName", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.functionName = utf8ToUtf16(textOf(s, m));
     }},
    {"isVantorFunction", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.isVantorFunction = logicalOf(s, m);
     }},
    {"inputArguments", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.inputArguments = argumentNamesOf(s, m);
     }},
    {"outputArguments", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.outputArguments = argumentNamesOf(s, m);
     }},
    {"sid", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) { spec.sid = textOf(s, m); }},
    {"libraryReference", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.libraryReference = utf8ToUtf16(textOf(s, m));
     }},
    {"ddsTopic", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) { spec.ddsTopic = textOf(s, m); }},
    {"ddsProfile", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.ddsProfile = textOf(s, m);
     }},
    {"compositePort", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.compositePort = utf8ToUtf16(textOf(s, m));
     }},
    {"element", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.element = utf8ToUtf16(textOf(s, m));
     }},
    {"modelFile", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       // Kept as the file spells it. The path that is actually opened is worked out apart from
       // this, in readReference.
       spec.modelFile = textOf(s, m);
     }},
    {"functionVisibility", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.functionVisibility = visibilityOf(s, m);
     }},
    {"doNotCheck", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.doNotCheck = logicalOf(s, m);
     }},
    {"modelArgument", false,
     [](const SourceText& s, const Member& m, VNBlockSpec& spec) {
       spec.modelArgument = logicalOf(s, m);
     }},
    {"blocks", false, nullptr},
};

// A name that is not in the table gives the table's size, one past the last valid index, which the
// static_assert below turns into a compile error.
constexpr std::size_t blockKeyIndex(std::string_view name) {
  return static_cast<std::size_t>(std::ranges::find(kBlockKeys, name, &BlockKey::name) -
                                  std::begin(kBlockKeys));
}
// The keys every block is asked for once it is read.
constexpr std::size_t kChildrenKey = blockKeyIndex("blocks");
constexpr std::size_t kModelFileKey = blockKeyIndex("modelFile");
// Renaming "blocks" or "modelFile" in the table without these constants stops the build here
// instead of indexing past the matched keys.
static_assert(kChildrenKey < std::size(kBlockKeys) && kModelFileKey < std::size(kBlockKeys));

// `rules` must be the table `matched` was made with, as a position in one is used as an index into
// the other. The result is nullptr both for a name without a rule and for a key the block leaves
// out.
const Member* memberNamed(std::span<const BlockKey> rules, const detail::MatchedKeys& matched,
                          std::string_view name) {
  const auto rule = std::ranges::find(rules, name, &BlockKey::name);
  return rule == rules.end() ? nullptr : matched[static_cast<std::size_t>(rule - rules.begin())];
}

// The key whose value a refusal of the model is about; the block itself when none.
std::string_view keyOfRefusal(const DiagnosticItem& item) {
  // Ties the key of a model's diagnostic to the model-file key whose value caused it.
  struct Refusal {
    const char* key;
    const char* blockKey;
  };
  // Both names of a block, empty and duplicate, lead to "name", and both troubles with a SID lead
  // to "sid". A new refusal by the model needs a row here to be placed at its value.
  constexpr Refusal kRefusals[] = {
      {"BadPortNumber", "port"},
      {"BadSampleTime", "sampleTime"},
      {"EmptyBlockName", "name"},
      {"DuplicateBlockName", "name"},
      {"BadSID", "sid"},
      {"DuplicateSID", "sid"},
      {"ElementWithoutCompositePort", "element"},
      {"BadFunctionVisibility", "functionVisibility"},
      {"NulInModelFile", "modelFile"},
  };
  // The attribute a type cannot carry is named by its model-file key.
  if (item.key == "AttributeNotForType") return item.args.at(1);
  // A diagnostic without a row gives the empty key, and addBlock then points at the whole block.
  const auto found = std::ranges::find(kRefusals, item.key, &Refusal::key);
  return found == std::end(kRefusals) ? std::string_view{} : found->blockKey;
}

// A block's own keys read into its description; "blocks" is the caller's.
struct BlockRead {
  // Fields whose keys the block leaves out keep their defaults. Callers move this out once the
  // keys are read.
  VNBlockSpec spec;
  detail::MatchedKeys matched;  // by kBlockKeys
};

using BlockKeyRules = detail::KeyRules<BlockKey>;

// Matches the members first, then runs the readers over what was found. The matched members point
// into the tree, so the document must outlive the result.
BlockRead readBlockKeys(const SourceText& source, const JsonValue& value, BlockKeyRules& keyRules) {
  const std::span<const BlockKey> rules = keyRules.rules();
  BlockRead read{{}, matchKeys(source, value, keyRules, "a block")};
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // Two cases are passed over: a key that the block leaves out, and one without a reader, which
    // is "blocks".
    if (read.matched[i] && rules[i].read) rules[i].read(source, *read.matched[i], read.spec);
  }
  return read;
}

// Raises a refusal by the model again as one about the file: its message is kept whole and the id
// of its first item goes along, but the position is now that of the text to mend. The diagnostic
// must hold at least one item.
[[noreturn]] void failRefused(const SourceText& source, TextPosition at, const IException& e) {
  const DiagnosticItem& item = e.diagnostic().front();
  source.fail(at, "InvalidContent", {e.diagnostic().message(), item.id()});
}

// ---- The model file

[[noreturn]] void failToRead(const std::filesystem::path& path, const char* reason) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "CannotRead", {path.string(), reason}));
}

// Holds for one text at a time, not for the sum of a hierarchy: the outer file and a referenced
// one are each measured against it.
std::uintmax_t maxFileSize = kDefaultMaxModelFileSize;

[[noreturn]] void failTooLarge(const std::string& name) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:modelfile", "TooLarge",
                                                       {name, std::to_string(maxModelFileSize())}));
}

// The file's bytes, read in pieces into one text: a device or a pipe may tell no size, or have
// no end, so the limit holds for what is read, not for what the file says it holds.
std::string readFile(const std::filesystem::path& path) {
  // The overloads with an error code do not throw, so a path whose state cannot be told goes on to
  // the opening, which gives the reason.
  std::error_code noSize;
  // On some platforms a directory opens like a file and fails only when read, so it is sorted out
  // before the stream is made.
  if (std::filesystem::is_directory(path, noSize)) failToRead(path, "it is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) failToRead(path, std::strerror(errno));
  // On failure file_size returns the largest value of its type, which would look like a file over
  // the limit; hence the test of noSize before the size is used. The call also resets the code
  // left by is_directory.
  const std::uintmax_t size = std::filesystem::file_size(path, noSize);
  // Refuses a file known to be too large before memory is reserved for it.
  if (!noSize && size > maxModelFileSize()) failTooLarge(path.string());
  constexpr std::size_t kPiece = 1 << 16;
  std::string text;
  if (!noSize) text.reserve(size + kPiece);  // room for the read that finds the end
  std::size_t read = 0;
  do {
    // The last read starts at `size` at the latest, so the text grows to size + kPiece at most and
    // the reserve above suffices. A file of exactly 65536 bytes fills the first piece, and a
    // second read, of 0 bytes, finds the end.
    text.resize(read + kPiece);
    in.read(text.data() + read, kPiece);
    // A short last piece sets the stream's fail bit, which ends the loop, but its bytes count all
    // the same: gcount tells how many there were.
    read += static_cast<std::size_t>(in.gcount());
    // Checked after each piece, so an endless source is given up with no more than one piece
    // beyond the limit in memory.
    if (read > maxModelFileSize()) failTooLarge(path.string());
  } while (in);
  // Reaching the end sets the eof and fail bits only; the bad bit means the reading itself broke
  // off.
  if (in.bad()) failToRead(path, std::strerror(errno));
  // Cuts off the part of the last piece that was made room for but not filled.
  text.resize(read);
  return text;
}

// One load of a model file and of the files its model-reference blocks name, each once.
struct HierarchyLoad {
  // A file enters once its model is finished. One still being read is found in `opened` instead,
  // which is how a cycle is told from a second reference.
  std::map<std::filesystem::path, std::shared_ptr<VNRootBD>> loaded;  // by normal path
  // Changes together with `opened`, in readHierarchy. The order kept here is what the message
  // about a cycle is built from.
  std::vector<std::filesystem::path> open;  // the files being read, outermost first
  std::set<std::filesystem::path> opened;   // the same, to be found without a search
  // Filled by readName as soon as a name is known, so a clash shows even while both files are
  // still being read.
  std::map<std::u16string, std::filesystem::path, std::less<>> files;  // by model name
  // Feature levels are process-wide: what each file changed, to put back when the load fails.
  std::vector<std::pair<VnFeature*, int>> previousLevels;
};

detail::JsonDocument parseModel(std::string_view text, const std::string& sourceName);

// How deep model references may nest: the most files a chain of them holds, the file loaded
// first among them. Reading, compiling and releasing a chain take no stack.
constexpr std::size_t kMostNestedModels = 1000;

// A model file that a block references and no file of the hierarchy has loaded yet.
struct FileToRead {
  std::filesystem::path path;  // its normal path
  detail::JsonDocument document;
};

// Reads one file in steps that can be broken off. Where it stands is kept in members rather than
// on the call stack, so readOn can return in the midst of nested blocks and be called again. The
// calls go: readOn, supply after each file it gives, readOn again until nullopt, then finish once.
// It keeps references to its four arguments, which must outlive it.
class ModelReader {
 public:
  ModelReader(const SourceText& source, const std::filesystem::path& path, HierarchyLoad& load,
              detail::JsonDocument& document)
      : source_(source), path_(path), load_(load), document_(document) {}

  // Reads the file until it is read (nullopt), or until a block references a file that is not
  // loaded yet: then gives that file, whose model `supply` takes before the reader reads on.
  std::optional<FileToRead> readOn();
  // Valid only after readOn has given a file: it fills the block that was left waiting then.
  void supply(const std::shared_ptr<VNRootBD>& model);
  // Once the file is read: the model with its feature levels and mappings.
  std::unique_ptr<VNRootBD> finish();

 private:
  // A row's index is the index of its member in matched_, and the order of rows is the order of
  // reading.
  struct TopLevelKey {
    const char* name;
    bool required;
    void (ModelReader::*read)(const Member&);
  };
  static std::span<const TopLevelKey> topLevelKeys();

  void readFormat(const Member& member);
  void readVersion(const Member& member);
  void readName(const Member& member);
  void readHostVersion(const Member& member);
  void readSettings(const Member& member);
  void readFeatures(const Member& member);
  void readBlocks(const Member& member);
  void readMappings(const Member& member);
  void readLegacyFunctionControl(const Member& member);
  void handOverLegacyObject(const Member& member, std::unique_ptr<UDInterface> object);
  void readExternalModelTranslation(const Member& member);
  void readPartitions(const Member& member);
  void readResetEvents(const Member& member);
  void readTaskIdentifiers(const Member& member);
  void applyFeatureLevels();
  void loadMappings();
  std::optional<FileToRead> readReference(VNBlock& block, const Member& modelFile);
  FileToRead fileToRead(const std::filesystem::path& path, const Member& modelFile) const;
  void setReferencedModel(VNBlock& block, const Member& modelFile,
                          std::shared_ptr<VNRootBD> model) const;
  // A graph of the file being read: the blocks still to read and the subsystem they go into.
  struct GraphToRead {
    // Points into the document's tree, which therefore has to stand until the graph is read
    // through.
    const JsonValue* next;
    const JsonValue* end;
    // Null for the blocks at the top, which go into the model itself. It is held while further
    // blocks are added, so a block must keep its address once it is made.
    VNBlock* parent;
  };
  GraphToRead graphToRead(const JsonValue& list, VNBlock* parent);
  std::optional<FileToRead> readPendingBlocks();
  std::optional<FileToRead> readBlock(const JsonValue& value, VNBlock* parent);
  VNBlock& addBlock(const JsonValue& value, const detail::MatchedKeys& matched, VNBlock* parent,
                    VNBlockSpec&& spec);

  const SourceText& source_;
  const std::filesystem::path& path_;
  HierarchyLoad& load_;
  // Not const, as the tree of the blocks is released once they are read.
  detail::JsonDocument& document_;
  // Null until readName has run; the readers after it in topLevelKeys rely on it.
  std::unique_ptr<VNRootBD> model_;
  // Feature levels are process-wide: set only once the whole file has been read.
  std::vector<std::pair<VnFeature*, int>> featureLevels_;
  // Mappings are restored last, once the model and the feature levels they depend on stand.
  const Member* mappings_ = nullptr;
  // Where the reading stands: the top-level keys matched and the next one to read, the blocks
  // being read with the graphs still to read, and the block that waits for a referenced model.
  std::optional<detail::MatchedKeys> matched_;
  // Already past the key being read, so going on after a break does not start that key again.
  std::size_t nextKey_ = 0;
  // Not null just while the blocks are being read. readOn takes that as the sign to go on with
  // them before it turns to the next key.
  const Member* blocks_ = nullptr;
  // A stack with the innermost graph at the back.
  std::vector<GraphToRead> pendingGraphs_;
  // Set and cleared together with waitingModelFile_, which gives the position for a refusal of the
  // supplied model.
  VNBlock* waitingBlock_ = nullptr;
  const Member* waitingModelFile_ = nullptr;
  BlockKeyRules blockKeyRules_{kBlockKeys};
};

// Read in this order, whatever the order in the file: "name" makes the model the others fill.
std::span<const ModelReader::TopLevelKey> ModelReader::topLevelKeys() {
  // The format and the version come first, so no other value is interpreted before both are known
  // to fit. "mappings" is merely noted at its turn and restored in finish.
  static constexpr TopLevelKey kKeys[] = {
      {"format", true, &ModelReader::readFormat},
      {"version", true, &ModelReader::readVersion},
      {"name", true, &ModelReader::readName},
      {"hostVersion", false, &ModelReader::readHostVersion},
      {"settings", false, &ModelReader::readSettings},
      {"features", false, &ModelReader::readFeatures},
      {"externalModelTranslation", false, &ModelReader::readExternalModelTranslation},
      {"partitions", false, &ModelReader::readPartitions},
      {"resetEvents", false, &ModelReader::readResetEvents},
      {"blocks", false, &ModelReader::readBlocks},
      {"taskIdentifiers", false, &ModelReader::readTaskIdentifiers},
      {"legacyFunctionControl", false, &ModelReader::readLegacyFunctionControl},
      {"mappings", false, &ModelReader::readMappings},
  };
  return kKeys;
}

std::optional<FileToRead> ModelReader::readOn() {
  const auto keys = topLevelKeys();
  // Done on the first call only; later calls go on with the same matches.
  if (!matched_) matched_.emplace(matchKeys(source_, document_.root(), keys, "the model file"));
  while (true) {
    if (blocks_) {
      if (std::optional<FileToRead> file = readPendingBlocks()) return file;
    } else if (nextKey_ == keys.size()) {
      return std::nullopt;
    } else {
      // Moved on before the reader runs: for "blocks" the reader only sets up the work, and once
      // that work is done the loop must find the key after it.
      const std::size_t key = nextKey_++;
      // An optional key that the file leaves out has no member and is skipped.
      if (const Member* member = (*matched_)[key]) (this->*keys[key].read)(*member);
    }
  }
}

// Call once, after readOn has given nullopt, as the model is moved out. The levels go before the
// mappings that depend on them, and the dirty mark is cleared last, so that nothing done while
// loading leaves the new model marked as changed.
std::unique_ptr<VNRootBD> ModelReader::finish() {
  applyFeatureLevels();
  loadMappings();
  model_->setLoading(false);
  model_->setDirty(false);
  return std::move(model_);
}

// A referenced file finishes before the one that references it, so where both set a feature, the
// level of the outer file is applied later and stays in force.
void ModelReader::applyFeatureLevels() {
  VNRootBD::FeatureLevels levels;
  for (const auto& [feature, level] : featureLevels_) {
    levels.emplace_back(feature->name(), level);
    // The old levels are all noted before the first one is changed, so a failure at any point
    // below can be undone by loadHierarchy.
    load_.previousLevels.emplace_back(feature, feature->level());
  }
  model_->setFeatureLevels(std::move(levels));
  for (const auto& [feature, level] : featureLevels_) feature->setLevel(level);
  // Taken after the changes and over all features, not just those the file names; `levels` above
  // holds only the latter.
  VNRootBD::FeatureLevels inForce;
  for (const VnFeature* feature : VnFeature::all())
    inForce.emplace_back(feature->name(), feature->level());
  model_->setLevelsWhenLoaded(std::move(inForce));
}

struct LegacyKey {
  const char* name;
  bool required;
};

LegacyArgument legacyArgumentOf(const SourceText& source, const JsonValue& value) {
  // The indices below follow this order: 0 argName, 1 portName, 2 category, 3 qualifier, 4 output.
  // The last two may be missing and then give "none" and false.
  static constexpr LegacyKey kKeys[] = {{"argName", true},
                                        {"portName", true},
                                        {"category", true},
                                        {"qualifier", false},
                                        {"output", false}};
  const auto matched = matchKeys(source, value, std::span<const LegacyKey>(kKeys), "an argument");
  LegacyArgument argument{std::string(textOf(source, *matched[0])),
                          std::string(textOf(source, *matched[1])),
                          std::string(textOf(source, *matched[2])),
                          std::string(matched[3] ? textOf(source, *matched[3]) : "none"),
                          matched[4] && logicalOf(source, *matched[4])};
  constexpr std::string_view kCategories[] = {"Value", "Pointer", "Reference"};
  // The category is reported at its own value, not at the argument as a whole.
  if (std::ranges::find(kCategories, argument.category) == std::end(kCategories))
    source.fail(matched[2]->value.position, "BadChoice",
                {argument.category, "category", detail::quotedList(kCategories)});
  return argument;
}

// A function-prototype control object as a model file describes it; `what` names the value in
// messages.
std::unique_ptr<UDInterface> legacyObjectOf(const SourceText& source, const JsonValue& value,
                                            const std::string& what) {
  // Index 0 is the class, 1 to 4 are the texts set as properties, 5 is "locked" and 6 "arguments".
  // The code below counts on these places.
  static constexpr LegacyKey kKeys[] = {
      {"class", true},      {"functionName", false},     {"className", false},
      {"namespace", false}, {"initFunctionName", false}, {"locked", false},
      {"arguments", false}};
  const auto matched = matchKeys(source, value, std::span<const LegacyKey>(kKeys), what);
  std::unique_ptr<UDInterface> object;
  // Covers the creation alone, so what is caught here is a refusal of the class and is placed at
  // that value.
  try {
    object = UDInterface::create(textOf(source, *matched[0]));
  } catch (const IException& e) {
    failRefused(source, matched[0]->value.position, e);
  }
  // Shifted by one against kKeys, where "class" comes first: entry 0, FunctionName, takes
  // matched[1], and entry 3, InitFunctionName, takes matched[4]. Both lists must keep the same
  // order.
  constexpr const char* kProperties[] = {"FunctionName", "ClassName", "Namespace",
                                         "InitFunctionName"};
  for (std::size_t i = 0; i < std::size(kProperties); ++i)
    if (matched[i + 1])
      object->setProperty(kProperties[i], std::string(textOf(source, *matched[i + 1])));
  // Without the key setArguments is not called at all, whereas an empty array sets an empty list.
  if (matched[6]) {
    std::vector<LegacyArgument> arguments;
    for (const JsonValue& argument :
         expect<JsonValue::Array>(source, matched[6]->value, keyText("arguments"), "an array"))
      arguments.push_back(legacyArgumentOf(source, argument));
    object->setArguments(std::move(arguments));
  }
  // Set last, once the properties and the arguments are in. A missing key means not locked.
  object->setLocked(matched[5] && logicalOf(source, *matched[5]));
  return object;
}

void ModelReader::readLegacyFunctionControl(const Member& member) {
  handOverLegacyObject(member, legacyObjectOf(source_, member.value, keyText(member.key)));
}

// The loaded plug-in decides what becomes of the object when it offers to; else the model keeps
// it.
void ModelReader::handOverLegacyObject(const Member& member, std::unique_ptr<UDInterface> object) {
  const PluginOperations* plugin = installedPluginOperations();
  if (!plugin || !plugin->loadGXLCPPFcnClass) {
    // release() gives up the ownership held here, so the model has to take it over.
    model_->setGXLCPPFcnClass(object.release());
    return;
  }
  // From this call on the object is no longer owned here, whatever the plug-in answers. No
  // diagnostic, or an empty one, means that it was accepted.
  const auto refusal = plugin->loadGXLCPPFcnClass(model_.get(), object.release());
  if (refusal && !refusal->empty())
    source_.fail(member.value.position, "InvalidContent",
                 {refusal->message(), refusal->front().id()});
}

// Only checks the kind and remembers the member. The check is what lets loadMappings take the
// value as an array without asking again.
void ModelReader::readMappings(const Member& member) {
  expect<JsonValue::Array>(source_, member.value, keyText(member.key), "an array");
  mappings_ = &member;
}

// The saved mappings are restored in file order from the tree, which must still hold them;
// releasing the blocks' part earlier does not touch them.
void ModelReader::loadMappings() {
  if (!mappings_) return;
  for (const JsonValue& saved : mappings_->value.get<JsonValue::Array>())
    detail::loadMapping(*model_, source_, saved);
}

void ModelReader::readFormat(const Member& member) {
  const std::string_view format = textOf(source_, member);
  if (format != kFormatName)
    source_.fail(member.value.position, "NotAModelFile", {std::string(format)});
}

void ModelReader::readVersion(const Member& member) {
  const std::string_view version = textOf(source_, member);
  if (version != kFormatVersion) {
    source_.fail(member.value.position, "UnsupportedVersion",
                 {std::string(version), kFormatVersion});
  }
}

void ModelReader::readName(const Member& member) {
  const std::string_view name = textOf(source_, member);
  if (!isIdentifier(name)) {
    source_.fail(
        member.value.position, "BadValue",
        {std::string(member.key), "a model name is a letter followed by letters, digits and '_'"});
  }
  // The readers that come later fill this model. It counts as loading until finish says otherwise.
  model_ = std::make_unique<VNRootBD>(utf8ToUtf16(name));
  model_->setLoading(true);
  // The same folder that readReference resolves "modelFile" against.
  model_->setReferenceFolder(path_.parent_path());
  // The models of a hierarchy are told apart by name.
  const auto [file, added] = load_.files.emplace(model_->getName(), path_);
  // emplace leaves an existing entry as it is, so `file` then shows who took the name first. Two
  // files such as a/m.json and b/m.json that both say "m" are refused, and the message names the
  // earlier one.
  if (!added && file->second != path_)
    source_.fail(member.value.position, "DuplicateModelName",
                 {std::string(name), file->second.string()});
}

void ModelReader::readExternalModelTranslation(const Member& member) {
  const std::string_view translatedFrom = textOf(source_, member);
  if (translatedFrom.empty())
    source_.fail(member.value.position, "BadValue",
                 {std::string(member.key), "name the model translated"});
  model_->setGXLExternMdlXlate(VNExternMdlXlate{std::string(translatedFrom)});
}

void ModelReader::readPartitions(const Member& member) {
  struct PartitionKey {
    const char* name;
    bool required;
  };
  static constexpr PartitionKey kKeys[] = {{"name", true}, {"sampleTime", true}};
  for (const JsonValue& value :
       expect<JsonValue::Array>(source_, member.value, keyText(member.key), "an array")) {
    const auto matched =
        matchKeys(source_, value, std::span<const PartitionKey>(kKeys), "a partition");
    VNPartition partition{utf8ToUtf16(textOf(source_, *matched[0])),
                          sampleTimeOf(source_, *matched[1])};
    try {
      model_->addPartition(std::move(partition));
    } catch (const IException& e) {
      // A duplicate is the fault of the name, so its value is pointed at. Other refusals may
      // concern the name or the sample time and are placed at the partition.
      const bool duplicate = e.diagnostic().has("vantor:model:DuplicatePartition");
      failRefused(source_, duplicate ? matched[0]->value.position : value.position, e);
    }
  }
}

void ModelReader::readResetEvents(const Member& member) {
  for (const JsonValue& value :
       expect<JsonValue::Array>(source_, member.value, keyText(member.key), "an array")) {
    const std::string_view identifier =
        expect<std::string_view>(source_, value, "a reset event", "a text");
    try {
      model_->addResetEvent(utf8ToUtf16(identifier));
    } catch (const IException& e) {
      failRefused(source_, value.position, e);
    }
  }
}

void ModelReader::readTaskIdentifiers(const Member& member) {
  for (const Member& entry :
       expect<JsonValue::Object>(source_, member.value, keyText(member.key), "an object")) {
    // The key is judged before its value is read, and is reported at the key's own position; what
    // the model refuses afterwards is placed at the value.
    if (!detail::isTaskIdentifierKey(entry.key))
      source_.fail(entry.keyPosition, "BadValue",
                   {std::string(entry.key),
                    "a key names a rate: \"continuous\", \"triggered\", \"periodic "
                    "0.01\", \"periodic 0.1 0.05\", \"partition NAME\" or \"event NAME\""});
    const int identifier = integerOf(source_, entry);
    try {
      model_->addTaskIdentifier(std::string(entry.key), identifier);
    } catch (const IException& e) {
      failRefused(source_, entry.value.position, e);
    }
  }
}

void ModelReader::readHostVersion(const Member& member) {
  const std::string version(textOf(source_, member));
  // The parse is only a test; the model is given the text as written.
  if (!vnu::VantorVersion::parse(version)) {
    source_.fail(member.value.position, "BadValue",
                 {std::string(member.key), "a version is numbers joined by dots, such as \"7.1\""});
  }
  model_->setFileVersion(version);
}

// Whole numbers and fractions both go through numberOf, so 5 and 5.0 give the same kind of
// setting. Null, arrays and objects are refused.
VNSettingValue settingValueOf(const SourceText& source, const Member& member) {
  const JsonValue& value = member.value;
  if (value.is<bool>()) return value.get<bool>();
  if (value.is<std::string_view>()) return std::string(value.get<std::string_view>());
  if (value.is<std::int64_t>() || value.is<double>()) {
    return numberOf(source, value, keyText(member.key));
  }
  source.fail(value.position, "WrongType",
              {keyText(member.key), "a logical value, a number or a text", kindOf(value)});
}

void ModelReader::readSettings(const Member& member) {
  const auto& settings =
      expect<JsonValue::Object>(source_, member.value, keyText(member.key), "an object");
  for (const Member& setting : settings) {
    try {
      model_->setSetting(setting.key, settingValueOf(source_, setting));
    } catch (const IException& e) {
      // settingValueOf is called inside the try as well, and what it throws already carries a
      // position. Only refusals from the model's own catalog are given one here.
      if (e.diagnostic().front().catalog != "vantor:model") throw;
      // An unknown setting is the fault of its key; for a known one the value is to blame.
      const bool unknown = e.diagnostic().has("vantor:model:UnknownSetting");
      failRefused(source_, unknown ? setting.keyPosition : setting.value.position, e);
    }
  }
}

// Nothing is changed yet: the levels are gathered and wait for applyFeatureLevels, so a mistake
// further down the file is met before this file has set any level.
void ModelReader::readFeatures(const Member& member) {
  const auto& features =
      expect<JsonValue::Object>(source_, member.value, keyText(member.key), "an object");
  for (const Member& entry : features) {
    VnFeature* feature = VnFeature::find(entry.key);
    if (!feature) source_.fail(entry.keyPosition, "UnknownFeature", {std::string(entry.key)});
    const int level = integerOf(source_, entry);
    if (level < 0)
      source_.fail(entry.value.position, "BadValue",
                   {std::string(entry.key), "a level is 0 or more"});
    featureLevels_.emplace_back(feature, level);
  }
}

// How many blocks a list holds at every depth; what is no list of blocks counts none here and
// is refused when it is read.
std::size_t countBlocks(const JsonValue& list) {
  // Goes through the nested lists with a stack of its own, so deep nesting takes no recursion. Two
  // blocks of which one holds three count 2 + 3 = 5.
  std::size_t count = 0;
  std::vector<const JsonValue*> pending = {&list};
  while (!pending.empty()) {
    const JsonValue& list = *pending.back();
    pending.pop_back();
    if (!list.is<JsonValue::Array>()) continue;
    const auto blocks = list.get<JsonValue::Array>();
    // Counts elements of whatever kind; those that are no objects are not looked into and are
    // refused later by readBlockKeys.
    count += blocks.size();
    for (const JsonValue& block : blocks)
      if (block.is<JsonValue::Object>())
        for (const Member& member : block.get<JsonValue::Object>())
          if (member.key == "blocks") pending.push_back(&member.value);
  }
  return count;
}

// Only prepares the work: the room for the blocks of all depths, the outermost graph, and blocks_,
// which makes readOn call readPendingBlocks next.
void ModelReader::readBlocks(const Member& member) {
  model_->reserveBlocks(countBlocks(member.value));
  pendingGraphs_ = {graphToRead(member.value, nullptr)};
  blocks_ = &member;
}

// Depth first in file order, without recursion: blocks nest as deep as the file has them.
std::optional<FileToRead> ModelReader::readPendingBlocks() {
  // With A holding A1 and A2, followed by B, reading A puts its graph on top of the outer one; A1
  // and A2 come next, the emptied graph is dropped, and the outer one goes on with B.
  while (!pendingGraphs_.empty()) {
    GraphToRead& graph = pendingGraphs_.back();
    if (graph.next == graph.end) {
      pendingGraphs_.pop_back();
      continue;
    }
    // Moved on before the block is read, for two reasons: readBlock may add to pendingGraphs_,
    // after which `graph` may no longer be valid, and a reader that breaks off here must not meet
    // the same block again.
    const JsonValue& block = *graph.next++;
    if (std::optional<FileToRead> file = readBlock(block, graph.parent)) return file;
  }
  // The mappings restored next take room of their own.
  document_.releaseTreeOf(*std::exchange(blocks_, nullptr));
  // blocks_ is null by now, which sends readOn on to the next top-level key.
  return std::nullopt;
}

// Refuses a "blocks" that is no array, which countBlocks has passed over.
ModelReader::GraphToRead ModelReader::graphToRead(const JsonValue& list, VNBlock* parent) {
  const auto& blocks = expect<JsonValue::Array>(source_, list, keyText("blocks"), "an array");
  return {blocks.begin(), blocks.end(), parent};
}

// Adds the block; the blocks inside it are read next, once the model it references is loaded.
std::optional<FileToRead> ModelReader::readBlock(const JsonValue& value, VNBlock* parent) {
  BlockRead read = readBlockKeys(source_, value, blockKeyRules_);
  VNBlock& block = addBlock(value, read.matched, parent, std::move(read.spec));
  // Must come before the reference is looked at: that may break off the reading, and the graph
  // pushed here is what the reader finds when it goes on.
  if (const Member* children = read.matched[kChildrenKey])
    pendingGraphs_.push_back(graphToRead(children->value, &block));
  if (const Member* modelFile = read.matched[kModelFileKey])
    return readReference(block, *modelFile);
  return std::nullopt;
}

// A file of the hierarchy is loaded once: a reference to one that is loaded takes its model.
std::optional<FileToRead> ModelReader::readReference(VNBlock& block, const Member& modelFile) {
  // Relative to the folder of the file that holds the reference, not to the working directory:
  // "sub/b.json" in /m/a.json is /m/sub/b.json. An absolute path replaces the folder.
  const std::filesystem::path path = normalPath(path_.parent_path() / textOf(source_, modelFile));
  if (const auto loaded = load_.loaded.find(path); loaded != load_.loaded.end()) {
    setReferencedModel(block, modelFile, loaded->second);
    return std::nullopt;
  }
  // `opened` holds just the files from the outermost to this one, so a path found there leads back
  // to itself.
  if (load_.opened.contains(path)) {
    std::string cycle;
    // Starts at the file referenced again, leaving out what led to it: with a, b and c open and c
    // referencing b, the text is "b.json -> c.json -> b.json".
    for (auto file = std::ranges::find(load_.open, path); file != load_.open.end(); ++file)
      cycle += file->filename().string() + " -> ";
    source_.fail(modelFile.value.position, "ModelReferenceCycle",
                 {path.string(), cycle + path.filename().string()});
  }
  // The file being read is in the list already, so the one referenced here would be one more than
  // the limit.
  if (load_.open.size() == kMostNestedModels)
    source_.fail(modelFile.value.position, "ModelReferencesTooDeep",
                 {path.string(), std::to_string(kMostNestedModels)});
  FileToRead file = fileToRead(path, modelFile);
  // Noted only after the file has been read and parsed; supply takes both up again.
  waitingBlock_ = &block;
  waitingModelFile_ = &modelFile;
  return file;
}

void ModelReader::supply(const std::shared_ptr<VNRootBD>& model) {
  // Clears the two members as it reads them, so the reader waits for nothing when the model is
  // set.
  setReferencedModel(*std::exchange(waitingBlock_, nullptr),
                     *std::exchange(waitingModelFile_, nullptr), model);
}

void ModelReader::setReferencedModel(VNBlock& block, const Member& modelFile,
                                     std::shared_ptr<VNRootBD> model) const {
  try {
    block.setReferencedModel(std::move(model));
  } catch (const IException& e) {
    // Refusals from other catalogs pass unchanged; those of the model are placed at the reference.
    if (e.diagnostic().front().catalog != "vantor:model") throw;
    failRefused(source_, modelFile.value.position, e);
  }
}

// The tree of a referenced file. A file that is not a model file may be anything a user can
// read (a key file, a password file): what is said of it quotes none of its text, only where
// the reading stopped.
FileToRead ModelReader::fileToRead(const std::filesystem::path& path,
                                   const Member& modelFile) const {
  // A device or a pipe could be read without end: a referenced model is a file.
  std::error_code error;
  // `error` stays clear when the path exists but is something else, such as a directory, which is
  // why the message has two sources.
  if (!std::filesystem::is_regular_file(path, error))
    source_.fail(modelFile.value.position, "MissingModelFile",
                 {path.string(), error ? error.message() : "it is no regular file"});
  std::string text;
  try {
    // Any refusal by readFile, a file over the limit included, is reported at the reference that
    // named the file.
    text = readFile(path);
  } catch (const IException& e) {
    source_.fail(modelFile.value.position, "MissingModelFile", {path.string(), e.what()});
  }
  // Gives two positions: where the reading stopped in the referenced file, and where the reference
  // stands in this one. It ends in a throw, so the code after a call may rely on the condition
  // tested.
  const auto notAModelFile = [&](TextPosition at, const char* reason) {
    const TextPosition from = modelFile.value.position;
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
        "vantor:modelfile", "ReferenceNotAModelFile",
        {path.string(), std::to_string(at.line), std::to_string(at.column), source_.name(),
         std::to_string(from.line), std::to_string(from.column), reason}));
  };
  FileToRead file{path, {}};
  try {
    file.document = parseModel(text, path.string());
  } catch (const IException& e) {
    const DiagnosticItem& item = e.diagnostic().front();
    // That diagnostic holds a name and a limit, without the line and column taken from the
    // arguments below, so it goes on as it is.
    if (item.key == "TooLarge") throw;
    notAModelFile({static_cast<std::uint32_t>(std::stoul(item.args.at(1))),
                   static_cast<std::uint32_t>(std::stoul(item.args.at(2)))},
                  "it is no JSON text that a model file could be");
  }
  // The format is checked here although readFormat would do it too: the message there quotes the
  // value found, and this one must not.
  const JsonValue& root = file.document.root();
  const Member* format = nullptr;
  if (root.is<JsonValue::Object>())
    for (const Member& member : root.get<JsonValue::Object>())
      if (member.key == "format") format = &member;
  // The order counts: the member must exist, then be a text, before its text is taken.
  if (!format || !format->value.is<std::string_view>() ||
      format->value.get<std::string_view>() != kFormatName)
    notAModelFile(format ? format->value.position : root.position,
                  "it has no \"format\": \"vantor-model\"");
  return file;
}

// `matched` must be that of the same block, as it leads from a refusal to the value it is about:
// DuplicateBlockName, for one, is reported at the value of "name".
VNBlock& ModelReader::addBlock(const JsonValue& value, const detail::MatchedKeys& matched,
                               VNBlock* parent, VNBlockSpec&& spec) {
  try {
    return parent ? parent->addChild(std::move(spec)) : model_->addBlock(std::move(spec));
  } catch (const IException& e) {
    const DiagnosticItem& item = e.diagnostic().front();
    if (item.catalog != "vantor:model") throw;
    const std::string_view key = keyOfRefusal(item);
    // Null also when the refusal concerns a key that the block does not write; the position of the
    // block then stands in.
    const Member* about = key.empty() ? nullptr : memberNamed(kBlockKeys, matched, key);
    failRefused(source_, about ? about->value.position : value.position, e);
  }
}

// The tree of a model file's text; the text may go once it stands.
detail::JsonDocument parseModel(std::string_view text, const std::string& sourceName) {
  // Needed besides the check in readFile, since loadModelText comes here with a text that was not
  // read from a file.
  if (text.size() > maxModelFileSize()) failTooLarge(sourceName);
  return detail::parseJson(SourceText(text, sourceName));
}

// A file being read, with the tree the reader reads from.
class OpenFile {
 public:
  // The reader is given references to this object's own members, which are initialized in the
  // order of their declaration, not of this list.
  OpenFile(std::filesystem::path path, const std::string& sourceName, detail::JsonDocument document,
           HierarchyLoad& load)
      : path_(std::move(path)),
        document_(std::move(document)),
        source_({}, sourceName),  // every position is in the tree
        reader_(source_, path_, load, document_) {}
  // A copy's reader would refer to the members of the original.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  ModelReader& reader() { return reader_; }

 private:
  std::filesystem::path path_;
  detail::JsonDocument document_;
  SourceText source_;
  // Declared last, so that the members it refers to are made before it and destroyed after it.
  ModelReader reader_;
};

// The file and the files it references, each before the file that references it is done, as
// a recursive reader would read them, but with the files being read on a list of their own: a
// chain of references takes no stack.
std::unique_ptr<VNRootBD> readHierarchy(detail::JsonDocument document,
                                        const std::string& sourceName, HierarchyLoad& load) {
  // Runs in step with load.open and load.opened. Each file is held by pointer, since its reader
  // refers to members inside it and the list may move its elements as it grows.
  std::vector<std::unique_ptr<OpenFile>> open;
  const auto begin = [&](std::filesystem::path path, const std::string& name,
                         detail::JsonDocument tree) {
    // The two copies are made before the path is moved into the open file.
    load.open.push_back(path);
    load.opened.insert(path);
    open.push_back(std::make_unique<OpenFile>(std::move(path), name, std::move(tree), load));
  };
  begin(normalPath(sourceName), sourceName, std::move(document));
  while (true) {
    OpenFile& file = *open.back();
    // Say a references b and c, and c references b. Then b is read while a waits; a goes on to c;
    // c finds b among the loaded models and does not break off; c finishes, and a after it.
    if (std::optional<FileToRead> next = file.reader().readOn()) {
      // Taken before the path is moved from in the next call.
      const std::string name = next->path.string();
      begin(std::move(next->path), name, std::move(next->document));
      continue;
    }
    std::unique_ptr<VNRootBD> model = file.reader().finish();
    // A copy, as the open file that holds the path is destroyed before the path is used for
    // `loaded`.
    const std::filesystem::path path = file.path();
    load.opened.erase(path);
    load.open.pop_back();
    open.pop_back();  // its tree goes
    // The file that began the load is the last to close. Its model is handed out with sole
    // ownership and does not enter `loaded`.
    if (open.empty()) return model;
    const std::shared_ptr<VNRootBD> shared = std::move(model);
    // Entered before the waiting reader goes on, so a further reference to this path takes the
    // same model.
    load.loaded.emplace(path, shared);
    // The file now at the back is the one whose readOn asked for this model, as files close in the
    // reverse order of opening.
    open.back()->reader().supply(shared);
  }
}

// A model file that cannot be loaded changes nothing, not even the process's feature levels.
std::unique_ptr<VNRootBD> loadHierarchy(detail::JsonDocument document,
                                        const std::string& sourceName) {
  HierarchyLoad load;
  try {
    return readHierarchy(std::move(document), sourceName, load);
  } catch (...) {
    // Backwards, because a feature may be listed more than once: raised from 0 to 1 by one file
    // and to 2 by the next, it is noted with 0 and then 1, and ends at 0 only if the oldest note
    // is applied last.
    for (auto level = load.previousLevels.rbegin(); level != load.previousLevels.rend(); ++level)
      level->first->setLevel(level->second);
    throw;
  }
}

}  // namespace

std::uintmax_t maxModelFileSize() { return maxFileSize; }

// Counts from the next check on. There is no value for "no limit": 0 refuses any text that is not
// empty.
void setMaxModelFileSize(std::uintmax_t bytes) { maxFileSize = bytes; }

// `sourceName` is more than a label: it is taken as the path of the text, so references are
// resolved against its folder, and a reference back to it counts as a cycle.
std::unique_ptr<VNRootBD> loadModelText(std::string_view text, const std::string& sourceName) {
  return loadHierarchy(parseModel(text, sourceName), sourceName);
}

// Reads the same keys as a block in a file, but with no model to put the block into; so the checks
// made when a block is added to a model are not made here.
VNBlockSpec readBlockSpec(std::string_view text, const std::string& sourceName) {
  const SourceText source(text, sourceName);
  const detail::JsonDocument document = detail::parseJson(source);
  BlockKeyRules keyRules(kBlockKeys);
  BlockRead read = readBlockKeys(source, document.root(), keyRules);
  // readBlockKeys passes over "blocks" without a word, so the children would be lost if they were
  // not refused here.
  if (const Member* children = memberNamed(kBlockKeys, read.matched, "blocks"))
    source.fail(children->keyPosition, "BadValue", {"blocks", "a block given alone holds none"});
  if (const Member* modelFile = memberNamed(kBlockKeys, read.matched, "modelFile"))
    source.fail(modelFile->keyPosition, "BadValue",
                {"modelFile", "a block given alone references no model file"});
  // Moved by hand: a member of a local variable would otherwise be copied.
  return std::move(read.spec);
}

// The whole text is the object that a model file has under "legacyFunctionControl", and it is read
// by the same rules.
std::unique_ptr<UDInterface> readLegacyObject(std::string_view text,
                                              const std::string& sourceName) {
  const SourceText source(text, sourceName);
  const detail::JsonDocument document = detail::parseJson(source);
  return legacyObjectOf(source, document.root(), "the function-prototype control object");
}

// The bytes as they are, under the same size limit, with no check that they are a model.
std::string readModelFileText(const std::filesystem::path& path) { return readFile(path); }

std::unique_ptr<VNRootBD> loadModelFile(const std::filesystem::path& path) {
  // The text goes before the model is read: the tree holds all the reading needs.
  detail::JsonDocument document = parseModel(readFile(path), path.string());
  // The path as text becomes the source name, which messages show and references are resolved
  // against.
  return loadHierarchy(std::move(document), path.string());
}

}  // namespace vn
