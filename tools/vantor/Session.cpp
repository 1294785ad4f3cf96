#include "Session.hpp"

#include <iostream>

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
  parser.add_option("--plugin", options.plugin,
                    "Plug-in to load (default: $VANTOR_PLUGIN, else the one beside vantor)");
  parser
      .add_option("--feature", options.features,
                  "Set a feature switch after the model file's own levels: NAME=LEVEL "
                  "(repeatable)")
      ->allow_extra_args(false);
  parser.add_flag("--events", options.events,
                  "Print every event fired, with its object and source text");
}

std::string globalOptionsHelp() {
  return "Global options (before or after the command):\n"
         "  --plugin PATH         Plug-in to load (default: $VANTOR_PLUGIN, else the one beside "
         "vantor)\n"
         "  --feature NAME=LEVEL  Set a feature switch after the model file's own levels "
         "(repeatable)\n"
         "  --events              Print every event fired, with its object and source text\n";
}

Session::Session(GlobalOptions options) : options_(std::move(options)) {
  for (const std::string& feature : options_.features) parseFeature(feature);
  loadPlugin(options_.plugin);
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
    // The saved mapping is restored at the file's levels; a switch the command line set is
    // at its default meanwhile, unless the file sets it.
    std::vector<std::unique_ptr<ScopedFeatureLevel>> atDefault;
    for (const std::string& feature : options_.features) {
      VnFeature* found = VnFeature::find(parseFeature(feature).first);
      if (found)
        atDefault.push_back(std::make_unique<ScopedFeatureLevel>(*found, found->defaultLevel()));
    }
    const EventsMuted muted(options_.events);
    loaded = vn::loadModelFile(path);
  }
  applyFeatureLevels();
  vn::MappingManager& manager = loaded->getMappingManager();
  vn::ModelMapping* mapping = manager.getActiveModelMapping(kMappingKey);
  if (!mapping) mapping = &manager.createModelMapping(kMappingKey);
  model_ = std::move(loaded);
  mapping_ = mapping;
}

VNRootBD& Session::model() const {
  if (!model_) throw UsageError("no model is loaded: a script loads one with 'load MODEL' first");
  return *model_;
}

vn::ModelMapping& Session::mapping() const {
  model();
  return *mapping_;
}

qvArray Session::root() const { return mapping().toM(); }

void Session::save(const std::string& path, bool dropUnofferedValues) const {
  const vn::SaveOptions options{.dropUnofferedValues = dropUnofferedValues};
  try {
    if (path == "-")
      std::cout << vn::modelToText(model(), options);
    else
      vn::saveModelFile(model(), path, options);
  } catch (const vn::IException& error) {
    if (!error.diagnostic().has("vantor:modelfile:WouldDropValues")) throw;
    vn::Diagnostic refusal = error.diagnostic();
    refusal.append(vn::Diagnostic::create("vantor:cli", "DropUnofferedHint"));
    vnsvThrowIExceptionFromDiagnostic(refusal);
  }
}

void printWarnings() {
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    std::cerr << "warning: " << warning.message() << "\n";
}

}  // namespace vantor_cli
