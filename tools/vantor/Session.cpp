#include "Session.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>
#include <vantor/feature.hpp>
#include <vantor/handle.hpp>
#include <vantor/modelfile.hpp>

#include "Command.hpp"
#include "PluginLoader.hpp"

namespace vantor_cli {

namespace {

constexpr const char* kMappingKey = "CppModelMapping";

struct GlobalOption {
  const char* name;
  const char* value;  // what it takes, "" for a flag
  const char* help;
};
constexpr GlobalOption kPlugin = {
    "--plugin", "PATH", "Plug-in to load (default: $VANTOR_PLUGIN, else the one beside vantor)"};
constexpr GlobalOption kFeature = {
    "--feature", "NAME=LEVEL", "Set a feature switch once the model file is loaded (repeatable)"};
constexpr GlobalOption kEvents = {"--events", "",
                                  "Print every event fired, with its object and source text"};
constexpr GlobalOption kMaxFileSize = {"--max-file-size", "BYTES",
                                       "Read model files of up to BYTES bytes (default 256 MiB)"};

// "NAME=LEVEL" for --feature; a malformed one is a usage error.
std::pair<std::string, int> parseFeature(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw UsageError("--feature: expected NAME=LEVEL, got '" + text + "'");
  try {
    std::size_t used = 0;
    const int level = std::stoi(text.substr(equals + 1), &used);
    if (used != text.size() - equals - 1) throw std::invalid_argument(text);
    return {text.substr(0, equals), level};
  } catch (const std::logic_error&) {
    throw UsageError("--feature: LEVEL must be an integer in '" + text + "'");
  }
}

void printEvent(vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
  std::cout << "event " << name << " on " << source.getFullyQualifiedObexTypeName();
  const qvArray user = data.getUserData();
  if (user.hasField("Source")) std::cout << ": " << user.field("Source").toUtf8();
  std::cout << "\n";
}

void listenToEvents(bool listen) { vn::mi::setGlobalListener(listen ? printEvent : nullptr); }

// What restoring a saved state fires is no edit of the user's: --events stays quiet meanwhile.
class EventsMuted {
 public:
  explicit EventsMuted(bool listening) : listening_(listening) { listenToEvents(false); }
  ~EventsMuted() { listenToEvents(listening_); }
  EventsMuted(const EventsMuted&) = delete;
  EventsMuted& operator=(const EventsMuted&) = delete;

 private:
  bool listening_;
};

}  // namespace

void addGlobalOptions(CLI::App& parser, GlobalOptions& options) {
  parser.add_option(kPlugin.name, options.plugin, kPlugin.help)->type_name(kPlugin.value);
  parser.add_option(kFeature.name, options.features, kFeature.help)
      ->type_name(kFeature.value)
      ->allow_extra_args(false);
  parser.add_flag(kEvents.name, options.events, kEvents.help);
  parser.add_option(kMaxFileSize.name, options.maxFileSize, kMaxFileSize.help)
      ->type_name(kMaxFileSize.value)
      ->check(CLI::Range(std::uintmax_t{1}, std::numeric_limits<std::uintmax_t>::max()));
}

std::string globalOptionsHelp() {
  std::string help = "Global options (before or after the command):\n";
  for (const GlobalOption& option : {kPlugin, kFeature, kEvents, kMaxFileSize}) {
    std::string shown = std::string(option.name) + (*option.value ? " " : "") + option.value;
    shown.resize(std::max<std::size_t>(shown.size() + 2, 24), ' ');
    help += "  " + shown + option.help + "\n";
  }
  return help;
}

Session::Session(GlobalOptions options) : options_(std::move(options)) {
  for (const std::string& feature : options_.features) parseFeature(feature);
  loadPlugin(options_.plugin);
  vn::setMaxModelFileSize(options_.maxFileSize);
  applyFeatureLevels();
  listenToEvents(options_.events);
}

void Session::applyFeatureLevels() const {
  for (const std::string& feature : options_.features) {
    const auto [name, level] = parseFeature(feature);
    VnFeature::setLevel(name, level);
  }
}

void Session::load(const std::string& path) {
  std::unique_ptr<VNRootBD> loaded;
  {
    const EventsMuted muted(options_.events);
    loaded = loadAtFileLevels(path);
  }
  applyFeatureLevels();
  vn::ModelMapping& mapping = cppMappingOf(*loaded);
  model_ = std::move(loaded);
  mapping_ = &mapping;
  modelPath_ = path;
}

VNRootBD& Session::model() const {
  requireModel();
  return *model_;
}

vn::ModelMapping& Session::mapping() const {
  requireModel();
  return *mapping_;
}

void Session::requireModel() const {
  if (!model_) throw UsageError("no model is loaded: a script loads one with 'load MODEL' first");
}

qvArray Session::root() const { return mapping().toM(); }

void Session::save(const std::string& path, bool dropUnofferedValues) const {
  vn::SaveOptions options{.dropUnofferedValues = dropUnofferedValues};
  try {
    if (path == "-") {
      // Whoever keeps the text reads it from here.
      options.readFrom = std::filesystem::current_path();
      std::cout << vn::modelToText(model(), options);
    } else {
      vn::saveModelFile(model(), path, options);
    }
  } catch (const vn::IException& error) {
    if (!error.diagnostic().has("vantor:modelfile:WouldDropValues")) throw;
    vn::Diagnostic refusal = error.diagnostic();
    refusal.append(vn::Diagnostic::create("vantor:cli", "DropUnofferedHint"));
    vnsvThrowIExceptionFromDiagnostic(refusal);
  }
}

std::unique_ptr<VNRootBD> loadAtFileLevels(const std::string& path) {
  std::vector<std::pair<VnFeature*, int>> before;
  for (VnFeature* feature : VnFeature::all()) {
    before.emplace_back(feature, feature->level());
    feature->setLevel(feature->defaultLevel());
  }
  try {
    return vn::loadModelFile(path);
  } catch (...) {
    for (const auto& [feature, level] : before) feature->setLevel(level);
    throw;
  }
}

vn::ModelMapping& cppMappingOf(VNRootBD& model) {
  vn::MappingManager& manager = model.getMappingManager();
  if (vn::ModelMapping* saved = manager.getActiveModelMapping(kMappingKey)) return *saved;
  return manager.createModelMapping(kMappingKey);
}

void printWarnings() {
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    std::cerr << "warning: " << warning.message() << "\n";
}

}  // namespace vantor_cli
