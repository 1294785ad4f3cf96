#include "Session.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>
#include <vantor/feature.hpp>
#include <vantor/handle.hpp>
#include <vantor/modelfile.hpp>

#include "Command.hpp"
#include "PluginLoader.hpp"
#include "Progress.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

constexpr const char* kMappingKey = "CppModelMapping";

struct GlobalOption {
  const char* name;
  const char* value;  // what it takes, "" for a flag
  const char* help;
};
constexpr GlobalOption kPlugin = {
    "--plugin", "PATH",
    "Plug-in to load (default: $VANTOR_PLUGIN, else libcodemapping_cpp.so beside vantor, else "
    "the one in the installed plug-in folder " VANTOR_BIN_TO_PLUGIN_DIR " beside vantor)"};
constexpr GlobalOption kFeature = {
    "--feature", "NAME=LEVEL", "Set a feature switch once the model file is loaded (repeatable)"};
constexpr GlobalOption kEvents = {"--events", "",
                                  "Print every event fired, with its object and source text"};
constexpr GlobalOption kQuiet = {"--quiet", "",
                                 "Print no progress and no notices (warnings and errors still)"};
constexpr GlobalOption kMaxFileSize = {
    "--max-file-size", "BYTES",
    "Read and write model files of up to BYTES bytes (default 268435456, 256 MiB)"};
constexpr GlobalOption kGlobalOptions[] = {kPlugin, kFeature, kEvents, kQuiet, kMaxFileSize};

// A whole number of bytes, 1 or more, in decimal.
std::uintmax_t bytesOf(const std::string& text) {
  std::uintmax_t bytes = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, bytes);
  if (text.empty() || error != std::errc{} || stop != end || bytes == 0)
    throw CLI::ValidationError(
        kMaxFileSize.name,
        "'" + text + "' is no whole number of bytes from 1 to " + std::to_string(UINTMAX_MAX));
  return bytes;
}

constexpr const char* kFeaturesHint = " Run 'vantor features' for the switches and their levels.";

// "NAME=LEVEL" for --feature; a malformed one is a usage error.
std::pair<std::string, int> parseFeature(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw UsageError("--feature: expected NAME=LEVEL, got '" + text + "'." + kFeaturesHint);
  try {
    std::size_t used = 0;
    const int level = std::stoi(text.substr(equals + 1), &used);
    if (used != text.size() - equals - 1) throw std::invalid_argument(text);
    return {text.substr(0, equals), level};
  } catch (const std::logic_error&) {
    throw UsageError("--feature: LEVEL must be an integer in '" + text + "'." + kFeaturesHint);
  }
}

// A switch the plug-in does not declare is a slip of the command line, as a bad level is.
void requireFeature(const std::string& name) {
  if (VnFeature::find(name)) return;
  std::vector<std::string> names;
  for (const VnFeature* feature : VnFeature::all()) names.push_back(feature->name());
  throw UsageError("--feature: '" + name + "' is not a feature switch." + didYouMean(name, names) +
                   kFeaturesHint);
}

// What loading a file of `path` reads: the file, or standard input for "-".
std::unique_ptr<VNRootBD> loadFile(const std::string& path) {
  const bool fromInput = path == "-";
  std::string text;
  {
    const Phase reading("read");
    text = vn::readModelFileText(fromInput ? "/dev/stdin" : path);
  }
  const Phase loading("load");
  return vn::loadModelText(text, fromInput ? std::string(kStandardInputName) : path);
}

void printEvent(vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
  std::cout << eventText(source, name, data) << "\n";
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

std::string eventText(vn::mi::Handle& source, const std::string& name,
                      const obex::COSEventData& data) {
  std::string text = "event " + name + " on " + source.getFullyQualifiedObexTypeName();
  const qvArray user = data.getUserData();
  if (user.hasField("Source")) text += ": " + user.field("Source").toUtf8();
  return text;
}

EventCapture::EventCapture(const Session& session) : printing_(session.showsEvents()) {
  vn::mi::setGlobalListener(
      [this](vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
        events_.push_back(eventText(source, name, data));
        if (printing_) std::cout << events_.back() << "\n";
      });
}

EventCapture::~EventCapture() { listenToEvents(printing_); }

void addGlobalOptions(CLI::App& parser, GlobalOptions& options) {
  parser.add_option(kPlugin.name, options.plugin, kPlugin.help)->type_name(kPlugin.value);
  parser.add_option(kFeature.name, options.features, kFeature.help)
      ->type_name(kFeature.value)
      ->allow_extra_args(false);
  parser.add_flag(kEvents.name, options.events, kEvents.help);
  parser.add_flag(kQuiet.name, options.quiet, kQuiet.help);
  parser
      .add_option_function<std::string>(
          kMaxFileSize.name,
          [&options](const std::string& text) { options.maxFileSize = bytesOf(text); },
          kMaxFileSize.help)
      ->type_name(kMaxFileSize.value);
}

std::string globalOptionsHelp() {
  std::string help = "Global options (before or after the command):\n";
  for (const GlobalOption& option : kGlobalOptions) {
    std::string shown = std::string(option.name) + (*option.value ? " " : "") + option.value;
    shown.resize(std::max<std::size_t>(shown.size() + 2, 24), ' ');
    help += "  " + shown + option.help + "\n";
  }
  return help;
}

Session::Session(GlobalOptions options) : options_(std::move(options)) {
  for (const std::string& feature : options_.features) parseFeature(feature);
  loadPlugin(options_.plugin);
  for (const std::string& feature : options_.features) requireFeature(parseFeature(feature).first);
  vn::setMaxModelFileSize(options_.maxFileSize);
  applyFeatureLevels();
  listenToEvents(options_.events);
}

// Applies the levels in the order given, so for a repeated name the last one is set last.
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
  const bool saved = hasCppMapping(*loaded);
  take(std::move(loaded), path);
  mappingIsKnown_ = saved;
}

void Session::restore(const std::string& text) {
  std::unique_ptr<VNRootBD> loaded;
  {
    const EventsMuted muted(options_.events);
    loaded = loadTextAtFileLevels(text, modelPath_);
  }
  take(std::move(loaded), modelPath_);
}

void Session::take(std::unique_ptr<VNRootBD> loaded, const std::string& path) {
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

void Session::giveStandardOutputToTheModel() {
  modelOutput_ = std::make_unique<std::ostream>(std::cout.rdbuf());
  std::cout.rdbuf(std::cerr.rdbuf());
}

Session::~Session() {
  if (!modelOutput_) return;
  std::cout.flush();
  std::cout.rdbuf(modelOutput_->rdbuf());
}

void Session::save(const std::string& path, bool dropUnofferedValues) const {
  vn::SaveOptions options{.dropUnofferedValues = dropUnofferedValues};
  const Phase writing("write");
  try {
    if (path == "-") {
      // Whoever keeps the text reads it from here.
      options.readFrom = std::filesystem::current_path();
      (modelOutput_ ? *modelOutput_ : std::cout) << vn::modelToText(model(), options) << std::flush;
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

namespace {

template <class Load>
std::unique_ptr<VNRootBD> atFileLevels(const Load& load) {
  std::vector<std::pair<VnFeature*, int>> before;
  for (VnFeature* feature : VnFeature::all()) {
    before.emplace_back(feature, feature->level());
    feature->setLevel(feature->defaultLevel());
  }
  try {
    return load();
  } catch (...) {
    for (const auto& [feature, level] : before) feature->setLevel(level);
    throw;
  }
}

}  // namespace

std::unique_ptr<VNRootBD> loadAtFileLevels(const std::string& path) {
  return atFileLevels([&] { return loadFile(path); });
}

std::unique_ptr<VNRootBD> loadTextAtFileLevels(const std::string& text,
                                               const std::string& sourceName) {
  return atFileLevels([&] { return vn::loadModelText(text, sourceName); });
}

vn::ModelMapping& cppMappingOf(VNRootBD& model) {
  return model.getMappingManager().getOrCreateModelMapping(kMappingKey);
}

bool hasCppMapping(const VNRootBD& model) {
  return model.getMappingManager().getActiveModelMapping(kMappingKey) != nullptr;
}

// Uses standard error so that warnings do not mix with a model or JSON written to standard output.
void printWarnings() {
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    std::cerr << "warning: " << warning.message() << "\n";
}

}  // namespace vantor_cli
