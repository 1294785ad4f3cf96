#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "files/jsonwriter.hpp"
#include "files/savedmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/legacy.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/text.hpp"

namespace vn {

namespace {

using nlohmann::ordered_json;

// JSON has no infinity: the kinds that are no period and offset go by name.
ordered_json sampleTimeToJson(const VNSampleTime& sampleTime) {
  switch (*sampleTime.kind()) {
    case VN_SAMPLE_TIME_CONTINUOUS:
      return "continuous";
    case VN_SAMPLE_TIME_CONSTANT:
      return "constant";
    case VN_SAMPLE_TIME_TRIGGERED:
      return "triggered";
    default:
      return sampleTime.offset == 0.0 ? ordered_json(sampleTime.period)
                                      : ordered_json::array({sampleTime.period, sampleTime.offset});
  }
}

const char* visibilityName(VNFunctionVisibility visibility) {
  return visibility == VN_FUNCTION_SCOPED ? "scoped" : "exported";
}

// The keys appear in the order the model-file documentation lists them; defaults are left out.
ordered_json blockToJson(const VNBlock& block) {
  const VNBlockSpec& spec = block.spec();
  ordered_json out = {{"type", blockTypeName(spec.type)}, {"name", utf16ToUtf8(spec.name)}};
  if (spec.type == VN_BLOCK_INPORT || spec.type == VN_BLOCK_OUTPORT) out["port"] = spec.portNumber;
  if (spec.sampleTime.kind() != VN_SAMPLE_TIME_INHERITED)
    out["sampleTime"] = sampleTimeToJson(spec.sampleTime);
  if (spec.outputFunctionCall) out["outputFunctionCall"] = true;
  if (!spec.functionName.empty()) out["functionName"] = utf16ToUtf8(spec.functionName);
  if (spec.isVantorFunction) out["isVantorFunction"] = true;
  if (!spec.inputArguments.empty()) out["inputArguments"] = spec.inputArguments;
  if (!spec.outputArguments.empty()) out["outputArguments"] = spec.outputArguments;
  out["sid"] = spec.sid;
  if (!spec.libraryReference.empty()) out["libraryReference"] = utf16ToUtf8(spec.libraryReference);
  if (!spec.ddsTopic.empty()) out["ddsTopic"] = spec.ddsTopic;
  if (!spec.ddsProfile.empty()) out["ddsProfile"] = spec.ddsProfile;
  if (!spec.compositePort.empty()) out["compositePort"] = utf16ToUtf8(spec.compositePort);
  if (!spec.element.empty()) out["element"] = utf16ToUtf8(spec.element);
  if (!spec.modelFile.empty()) out["modelFile"] = spec.modelFile;
  if (spec.functionVisibility != VN_FUNCTION_GLOBAL)
    out["functionVisibility"] = visibilityName(spec.functionVisibility);
  if (spec.doNotCheck) out["doNotCheck"] = true;
  if (!block.children().empty()) {
    ordered_json children = ordered_json::array();
    for (const auto& child : block.children()) children.push_back(blockToJson(*child));
    out["blocks"] = std::move(children);
  }
  return out;
}

ordered_json settingToJson(const VNSettingValue& value) {
  return std::visit([](const auto& v) { return ordered_json(v); }, value);
}

ordered_json changedSettings(const VNRootBD& model) {
  ordered_json settings = ordered_json::object();
  for (const VNSettingInfo& info : knownSettings()) {
    const VNSettingValue& value = model.getSetting(info.name);
    if (value != info.defaultValue) settings[info.name] = settingToJson(value);
  }
  return settings;
}

ordered_json legacyToJson(const UDInterface& object) {
  ordered_json out = {{"class", object.getClassName()}};
  constexpr std::pair<const char*, const char*> kKeys[] = {
      {"functionName", "FunctionName"},
      {"className", "ClassName"},
      {"namespace", "Namespace"},
      {"initFunctionName", "InitFunctionName"}};
  for (const auto& [key, property] : kKeys) out[key] = object.getProperty(property);
  out["locked"] = object.isLocked();
  if (!object.getArguments().empty()) {
    ordered_json arguments = ordered_json::array();
    for (const LegacyArgument& a : object.getArguments())
      arguments.push_back({{"argName", a.argName},
                           {"portName", a.portName},
                           {"category", a.category},
                           {"qualifier", a.qualifier},
                           {"output", a.isOutput}});
    out["arguments"] = std::move(arguments);
  }
  return out;
}

[[noreturn]] void cannotWrite(const std::filesystem::path& path, const std::string& reason) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "CannotWrite", {path.string(), reason}));
}

}  // namespace

std::string modelToText(const VNRootBD& model, const SaveOptions& options) {
  ordered_json out = {
      {"format", "vantor-model"}, {"version", "1.0"}, {"name", utf16ToUtf8(model.getName())}};
  if (!model.getFileVersion().empty()) out["hostVersion"] = model.getFileVersion();
  if (ordered_json settings = changedSettings(model); !settings.empty())
    out["settings"] = std::move(settings);
  if (!model.getFeatureLevels().empty()) {
    ordered_json features = ordered_json::object();
    for (const auto& [name, level] : model.getFeatureLevels()) features[name] = level;
    out["features"] = std::move(features);
  }
  if (const VNExternMdlXlate* translation = model.getGXLExternMdlXlate())
    out["externalModelTranslation"] = translation->source;
  if (!model.getPartitions().empty()) {
    ordered_json partitions = ordered_json::array();
    for (const VNPartition& partition : model.getPartitions())
      partitions.push_back({{"name", utf16ToUtf8(partition.name)},
                            {"sampleTime", sampleTimeToJson(partition.sampleTime)}});
    out["partitions"] = std::move(partitions);
  }
  if (!model.getResetEvents().empty()) {
    ordered_json events = ordered_json::array();
    for (const std::u16string& event : model.getResetEvents()) events.push_back(utf16ToUtf8(event));
    out["resetEvents"] = std::move(events);
  }
  if (!model.blocks().empty()) {
    ordered_json blocks = ordered_json::array();
    for (const auto& block : model.blocks()) blocks.push_back(blockToJson(*block));
    out["blocks"] = std::move(blocks);
  }
  if (!model.getTaskIdentifiers().empty()) {
    ordered_json identifiers = ordered_json::object();
    for (const auto& [key, identifier] : model.getTaskIdentifiers()) identifiers[key] = identifier;
    out["taskIdentifiers"] = std::move(identifiers);
  }
  if (const UDInterface* legacy = model.getGXLCPPFcnClass())
    out["legacyFunctionControl"] = legacyToJson(*legacy);
  const std::vector<ModelMapping*> mappings = model.getMappingManager().activeModelMappings();
  if (!mappings.empty()) {
    ordered_json saved = ordered_json::array();
    for (const ModelMapping* mapping : mappings)
      saved.push_back(detail::saveMapping(*mapping, &model.getLevelsWhenLoaded(), options));
    out["mappings"] = std::move(saved);
  }
  return detail::jsonText(out) + "\n";
}

std::string mappingToText(const ModelMapping& mapping) {
  return detail::jsonText(detail::saveMapping(mapping)) + "\n";
}

void saveModelFile(const VNRootBD& model, const std::filesystem::path& path,
                   const SaveOptions& options) {
  const std::string text = modelToText(model, options);  // a failure here leaves the disk untouched
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) cannotWrite(path, std::strerror(errno));
    out << text;
    out.flush();
    if (!out) {
      const std::string reason = std::strerror(errno);
      std::filesystem::remove(temporary);
      cannotWrite(path, reason);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary);
    cannotWrite(path, error.message());
  }
}

}  // namespace vn
