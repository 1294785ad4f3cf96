#include "InfoCommands.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <vantor/feature.hpp>

#include "CommandOptions.hpp"
#include "PackageListing.hpp"

namespace vantor_cli {

namespace {

nlohmann::ordered_json describeFeatures() {
  nlohmann::ordered_json features = nlohmann::ordered_json::array();
  for (const VnFeature* feature : VnFeature::all())
    features.push_back({{"name", feature->name()},
                        {"level", feature->level()},
                        {"default", feature->defaultLevel()},
                        {"description", feature->description()}});
  return features;
}

void printFeatures(const nlohmann::ordered_json& features, std::ostream& out) {
  for (const auto& feature : features)
    out << feature["name"].get<std::string>() << ": level " << feature["level"].get<int>()
        << " (default " << feature["default"].get<int>() << ")  "
        << feature["description"].get<std::string>() << "\n";
}

}  // namespace

Command packageCommand() {
  return {"package", "List the package Vantor.CppModelMapping", Command::Use::Anywhere,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto json = std::make_shared<bool>(false);
            parser.add_flag("--json", *json, "Print JSON");
            return [json](Session&) {
              const auto package = describePackage();
              if (*json)
                std::cout << package.dump(2) << "\n";
              else
                printPackage(package, std::cout);
            };
          }};
}

Command featuresCommand() {
  return {"features", "List every feature switch with its level, default and description",
          Command::Use::Anywhere, [](CLI::App& parser, const CommandContext&) -> Action {
            auto json = std::make_shared<bool>(false);
            parser.add_flag("--json", *json, "Print JSON");
            return [json](Session&) {
              const auto features = describeFeatures();
              if (*json)
                std::cout << features.dump(2) << "\n";
              else
                printFeatures(features, std::cout);
            };
          }};
}

}  // namespace vantor_cli
