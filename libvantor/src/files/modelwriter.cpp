#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/filepaths.hpp"
#include "files/filereplacement.hpp"
#include "files/graphwriter.hpp"
#include "files/jsontree.hpp"
#include "files/jsonwriter.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/legacy.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/text.hpp"
#include "vantor/version.hpp"

namespace vn {

namespace {

namespace fs = std::filesystem;
using detail::JsonWriter;

// JSON has no infinity: the kinds that are no period and offset go by name.
void writeSampleTime(const VNSampleTime& sampleTime, JsonWriter& out) {
  // The kind is dereferenced without a test, so the sample time passed in must have one.
  switch (*sampleTime.kind()) {
    case VN_SAMPLE_TIME_CONTINUOUS:
      return out.text("continuous");
    case VN_SAMPLE_TIME_CONSTANT:
      return out.text("constant");
    case VN_SAMPLE_TIME_TRIGGERED:
      return out.text("triggered");
    default:
      // A zero offset is dropped: period 0.1 with offset 0 gives 0.1, while offset 0.02 gives the
      // array [0.1, 0.02].
      if (sampleTime.offset == 0.0) return out.number(sampleTime.period);
      out.beginArray();
      out.number(sampleTime.period);
      out.number(sampleTime.offset);
      out.end();
  }
}

const char* visibilityName(VNFunctionVisibility visibility) {
  // Any value but the scoped one reads as exported, so writeBlock filters out VN_FUNCTION_GLOBAL
  // before it calls this.
  return visibility == VN_FUNCTION_SCOPED ? "scoped" : "exported";
}

void writeTexts(const std::vector<std::string>& texts, JsonWriter& out) {
  out.beginArray();
  for (const std::string& text : texts) out.text(text);
  out.end();
}

// A member whose value is left out when it is empty: the default.
void writeUnlessEmpty(const char* key, const std::string& text, JsonWriter& out) {
  // Key and value sit under the same test, since a key written without its value would leave
  // broken JSON.
  if (!text.empty()) out.key(key).text(text);
}

void writeUnlessEmpty(const char* key, const std::u16string& text, JsonWriter& out) {
  if (!text.empty()) out.key(key).text(std::u16string_view(text));
}

// Where the text is to be read from: relative model references are written for that folder
// (as editors do with the files a document links to when it is saved elsewhere), and those that
// lead to no file from there are told once the text is complete.
class ReferencePaths {
 public:
  ReferencePaths(const VNRootBD& model, const fs::path& textFolder)
      : from_(detail::normalPath(model.getReferenceFolder())),
        to_(textFolder.empty() ? from_ : detail::normalPath(textFolder)) {}

  // The block's `modelFile` as the text names it.
  std::string written(const VNBlock& block) {
    std::string written = detail::rebasedBetweenNormal(block.spec().modelFile, from_, to_);
    const fs::path reached = (to_ / written).lexically_normal();
    std::error_code error;
    if (!fs::is_regular_file(reached, error))
      missing_.push_back(
          Diagnostic::create("vantor:modelfile", "ReferenceNotFound",
                             {utf16ToUtf8(block.getFormattedPath()), written, reached.string()}));
    return written;
  }

  void reportMissing() const {
    for (const Diagnostic& warning : missing_) vnsvReportAsWarning(warning);
  }

 private:
  fs::path from_, to_;
  std::vector<Diagnostic> missing_;
};

// A block's own keys, in the order the model-file documentation lists them; defaults are left
// out. The object stays open for the blocks inside.
void writeBlockKeys(const VNBlock& block, ReferencePaths& references, JsonWriter& out) {
  const VNBlockSpec& spec = block.spec();
  out.beginObject();
  out.key("type").text(blockTypeName(spec.type));
  out.key("name").text(std::u16string_view(spec.name));
  if (spec.type == VN_BLOCK_INPORT || spec.type == VN_BLOCK_OUTPORT)
    out.key("port").integer(spec.portNumber);
  if (spec.sampleTime.kind() != VN_SAMPLE_TIME_INHERITED)
    writeSampleTime(spec.sampleTime, out.key("sampleTime"));
  if (spec.outputFunctionCall) out.key("outputFunctionCall").logical(true);
  writeUnlessEmpty("functionName", spec.functionName, out);
  if (spec.isVantorFunction) out.key("isVantorFunction").logical(true);
  if (!spec.inputArguments.empty()) writeTexts(spec.inputArguments, out.key("inputArguments"));
  if (!spec.outputArguments.empty()) writeTexts(spec.outputArguments, out.key("outputArguments"));
  out.key("sid").text(spec.sid);
  writeUnlessEmpty("libraryReference", spec.libraryReference, out);
  writeUnlessEmpty("ddsTopic", spec.ddsTopic, out);
  writeUnlessEmpty("ddsProfile", spec.ddsProfile, out);
  writeUnlessEmpty("compositePort", spec.compositePort, out);
  writeUnlessEmpty("element", spec.element, out);
  if (!spec.modelFile.empty()) out.key("modelFile").text(references.written(block));
  if (spec.functionVisibility != VN_FUNCTION_GLOBAL)
    out.key("functionVisibility").text(visibilityName(spec.functionVisibility));
  if (spec.doNotCheck) out.key("doNotCheck").logical(true);
  if (spec.modelArgument) out.key("modelArgument").logical(true);
}

// The reader refuses objects and arrays nested deeper than its limit, so a save refuses blocks
// that would nest deeper in the file: the root object, then an array and an object for each
// level of blocks. What is written so far goes with the refusal: a save removes its temporary
// file.
constexpr std::size_t kMostBlockLevels = (detail::kMaxNesting - 1) / 2;

[[noreturn]] void refuseTooDeepToRead(const VNRootBD& model) {
  std::size_t depth = 0, deepest = 0;
  walkBlocks(
      model.blocks(), [&](const VNBlock&) { deepest = std::max(deepest, ++depth); },
      [&](const VNBlock&) { --depth; });
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "TooDeepToSave",
                         {utf16ToUtf8(model.getName()), std::to_string(deepest),
                          std::to_string(kMostBlockLevels), std::to_string(detail::kMaxNesting)}));
}

// The model's blocks and those inside them, without recursion.
void writeBlocks(const VNRootBD& model, ReferencePaths& references, JsonWriter& out) {
  std::size_t depth = 0;
  out.beginArray();
  walkBlocks(
      model.blocks(),
      [&](const VNBlock& block) {
        if (++depth > kMostBlockLevels) refuseTooDeepToRead(model);
        writeBlockKeys(block, references, out);
        if (!block.children().empty()) out.key("blocks").beginArray();
      },
      [&](const VNBlock& block) {
        --depth;
        if (!block.children().empty()) out.end();
        out.end();
      });
  out.end();
}

void writeSetting(const VNSettingValue& value, JsonWriter& out) {
  if (const bool* logical = std::get_if<bool>(&value)) return out.logical(*logical);
  if (const double* number = std::get_if<double>(&value)) return out.number(*number);
  // Reached once bool and double are ruled out; std::get throws if the value holds anything but a
  // string.
  out.text(std::get<std::string>(value));
}

void writeChangedSettings(const VNRootBD& model, JsonWriter& out) {
  // Changed settings are gathered first so that no "settings" object is opened when there are
  // none. The pointers refer to the known settings and the model's values, and are used only
  // within this call.
  std::vector<std::pair<const VNSettingInfo*, const VNSettingValue*>> changed;
  for (const VNSettingInfo& info : knownSettings()) {
    const VNSettingValue& value = model.getSetting(info.name);
    if (value != info.defaultValue) changed.emplace_back(&info, &value);
  }
  if (changed.empty()) return;
  out.key("settings").beginObject();
  for (const auto& [info, value] : changed) writeSetting(*value, out.key(info->name));
  out.end();
}

void writeLegacy(const UDInterface& object, JsonWriter& out) {
  out.beginObject();
  out.key("class").text(object.getClassName());
  // Each pair holds the key in the file, then the property name asked of the object; the two
  // differ in their first letter's case.
  constexpr std::pair<const char*, const char*> kKeys[] = {
      {"functionName", "FunctionName"},
      {"className", "ClassName"},
      {"namespace", "Namespace"},
      {"initFunctionName", "InitFunctionName"}};
  // These four are written even when their text is empty; only the arguments are optional.
  for (const auto& [key, property] : kKeys) out.key(key).text(object.getProperty(property));
  out.key("locked").logical(object.isLocked());
  if (!object.getArguments().empty()) {
    out.key("arguments").beginArray();
    for (const LegacyArgument& a : object.getArguments()) {
      out.beginObject();
      out.key("argName").text(a.argName);
      out.key("portName").text(a.portName);
      out.key("category").text(a.category);
      out.key("qualifier").text(a.qualifier);
      out.key("output").logical(a.isOutput);
      out.end();
    }
    out.end();
  }
  out.end();
}

void writePartitions(const std::vector<VNPartition>& partitions, JsonWriter& out) {
  out.beginArray();
  for (const VNPartition& partition : partitions) {
    out.beginObject();
    out.key("name").text(std::u16string_view(partition.name));
    writeSampleTime(partition.sampleTime, out.key("sampleTime"));
    out.end();
  }
  out.end();
}

// Named numbers in the order given: feature levels, task identifiers. A file names each once,
// so a name given twice is written once, where it came first, with the number given last.
template <class Number>
void writeNamedNumbers(const std::vector<std::pair<std::string, Number>>& numbers,
                       JsonWriter& out) {
  // Holds the final number of each name not yet written. For a=1, b=2, a=3 it starts as a=3, b=2;
  // the second loop writes a as 3, then b as 2, and skips the later a because its entry is gone.
  // The views point into the strings of the list passed in, which must stay unchanged meanwhile.
  std::map<std::string_view, Number> last;
  for (const auto& [name, number] : numbers) last[name] = number;
  out.beginObject();
  for (const auto& [name, number] : numbers)
    if (const auto found = last.find(name); found != last.end()) {
      out.key(name).integer(found->second);
      last.erase(found);
    }
  out.end();
}

void writeModel(const VNRootBD& model, const SaveOptions& options, ReferencePaths& references,
                JsonWriter& out) {
  out.beginObject();
  out.key("format").text("vantor-model");
  out.key("version").text("1.0");
  out.key("name").text(std::u16string_view(model.getName()));
  // The file is this host's from now on, whichever host wrote the one it was loaded from.
  out.key("hostVersion").text(kHostVersion);
  writeChangedSettings(model, out);
  if (!model.getFeatureLevels().empty())
    writeNamedNumbers(model.getFeatureLevels(), out.key("features"));
  if (const VNExternMdlXlate* translation = model.getGXLExternMdlXlate())
    out.key("externalModelTranslation").text(translation->source);
  if (!model.getPartitions().empty()) writePartitions(model.getPartitions(), out.key("partitions"));
  if (!model.getResetEvents().empty()) {
    out.key("resetEvents").beginArray();
    for (const std::u16string& event : model.getResetEvents()) out.text(std::u16string_view(event));
    out.end();
  }
  if (!model.blocks().empty()) writeBlocks(model, references, out.key("blocks"));
  if (!model.getTaskIdentifiers().empty())
    writeNamedNumbers(model.getTaskIdentifiers(), out.key("taskIdentifiers"));
  if (const UDInterface* legacy = model.getGXLCPPFcnClass())
    writeLegacy(*legacy, out.key("legacyFunctionControl"));
  const std::vector<ModelMapping*> mappings = model.getMappingManager().activeModelMappings();
  if (!mappings.empty()) {
    out.key("mappings").beginArray();
    for (const ModelMapping* mapping : mappings)
      detail::writeMapping(*mapping, out, &model.getLevelsWhenLoaded(), options);
    out.end();
  }
  out.end();
  out.endLine();
}

// What is written must read back: a text over the reading limit is refused before it lands.
void requireReadable(std::uintmax_t bytes, const std::string& target) {
  if (bytes <= maxModelFileSize()) return;
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "TooLargeToRead",
                         {target, std::to_string(bytes), std::to_string(maxModelFileSize())}));
}

// Room for the text is made before it is written, as growing a long text copies it: a block's
// keys take about a hundred bytes, and a mapping holds an object or two for most blocks, whose
// entries take a few hundred. A mapping larger still is made room for once its objects are
// counted. Room that is not written is never touched.
std::size_t expectedTextSize(const VNRootBD& model) {
  constexpr std::size_t kBytesPerBlock = 128;
  constexpr std::size_t kMappedBytesPerBlock = 512;
  const bool mapped = !model.getMappingManager().activeModelMappings().empty();
  return model.blockCount() * (kBytesPerBlock + (mapped ? kMappedBytesPerBlock : 0));
}

}  // namespace

std::string modelToText(const VNRootBD& model, const SaveOptions& options) {
  ReferencePaths references(model, options.readFrom);
  JsonWriter out(expectedTextSize(model));
  writeModel(model, options, references, out);
  std::string text = out.take();
  requireReadable(text.size(), "the model text");
  references.reportMissing();
  return text;
}

std::string mappingToText(const ModelMapping& mapping) {
  JsonWriter out;
  detail::writeMapping(mapping, out);
  // The line is ended here because writeMapping is also used inside a model's "mappings" array,
  // where writeModel ends the line once for the whole text.
  out.endLine();
  return out.take();
}

std::string legacyObjectToText(const UDInterface& object) {
  JsonWriter out;
  // writeLegacy also serves as a member of a model, so it leaves ending the line to its caller.
  writeLegacy(object, out);
  out.endLine();
  return out.take();
}

void saveModelFile(const VNRootBD& model, const std::filesystem::path& path,
                   const SaveOptions& options) {
  // The file is read from the folder of the file the links lead to, as the save writes that.
  ReferencePaths references(model, detail::replacedFile(path).parent_path());
  detail::replaceFile(
      path,
      [&](std::ostream& stream) {
        JsonWriter out(stream);
        writeModel(model, options, references, out);
        requireReadable(out.size(), path.string());
      },
      options.afterTemporaryWritten);
  references.reportMissing();
}

}  // namespace vn
