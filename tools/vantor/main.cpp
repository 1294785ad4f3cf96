// vantor: a command-line host for the C++ code mapping plug-in.
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>

#include "MappingPrinter.hpp"
#include "PackageListing.hpp"
#include "PluginLoader.hpp"

namespace {

constexpr int kExitDiagnostic = 1;
constexpr int kExitUsage = 2;
constexpr const char* kMappingKey = "CppModelMapping";

struct Options {
  std::string plugin;
  std::vector<std::string> features;
  bool json = false;
  std::string model;
};

// "NAME=LEVEL" for --feature; a malformed one is a usage error.
std::pair<std::string, int> parseFeature(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw CLI::ValidationError("--feature", "expected NAME=LEVEL, got '" + text + "'");
  try {
    std::size_t used = 0;
    const int level = std::stoi(text.substr(equals + 1), &used);
    if (used != text.size() - equals - 1) throw std::invalid_argument(text);
    return {text.substr(0, equals), level};
  } catch (const std::logic_error&) {
    throw CLI::ValidationError("--feature", "LEVEL must be an integer in '" + text + "'");
  }
}

void applyFeatures(const std::vector<std::string>& features) {
  for (const std::string& feature : features) {
    const auto [name, level] = parseFeature(feature);
    VnFeature::setLevel(name, level);
  }
}

void warnAboutWarnings() {
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    std::cerr << "warning: " << warning.message() << "\n";
}

void runPackage(const Options& options) {
  const auto package = vantor_cli::describePackage();
  if (options.json)
    std::cout << package.dump(2) << "\n";
  else
    vantor_cli::printPackage(package, std::cout);
}

void runShow(const Options& options) {
  std::unique_ptr<VNRootBD> model = vn::loadModelFile(options.model);
  // The command line wins over the model file's feature levels.
  applyFeatures(options.features);
  vn::ModelMapping& mapping = model->getMappingManager().createModelMapping(kMappingKey);
  vantor_cli::printObjectTree(mapping.toM(), std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vantor: load a model, its C++ code mapping plug-in, and work with the mapping"};
  app.require_subcommand(1);
  Options options;
  app.add_option("--plugin", options.plugin,
                 "Plug-in to load (default: $VANTOR_PLUGIN, else the one beside vantor)");
  app.add_option("--feature", options.features, "Set a feature switch: NAME=LEVEL (repeatable)");

  CLI::App* package = app.add_subcommand("package", "List the package Vantor.CppModelMapping");
  package->add_flag("--json", options.json, "Print JSON");
  CLI::App* show = app.add_subcommand("show", "Print the mapping of a model");
  show->add_option("MODEL", options.model, "Model file")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help answers 0; every other parse failure is a usage error.
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }

  try {
    vantor_cli::loadPlugin(options.plugin);
    if (*package) {
      applyFeatures(options.features);
      runPackage(options);
    } else if (*show) {
      runShow(options);
    }
  } catch (const CLI::ValidationError& error) {
    std::cerr << "vantor: " << error.what() << "\n";
    return kExitUsage;
  } catch (const vn::IException& error) {
    warnAboutWarnings();
    std::cerr << "vantor: " << error.what() << "\n";
    return kExitDiagnostic;
  }
  warnAboutWarnings();
  return 0;
}
