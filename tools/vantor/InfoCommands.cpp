/*
 * Builds two commands that need no model: one lists the package, the other the feature switches.
 * Both come from listingCommand, which pairs a function that describes the listing as JSON with
 * one that prints that same JSON as text. The JSON is thus the single source for both forms, and a
 * key renamed in a describing function must be renamed in its printing function too.
 */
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

// Relies on the keys and types that describeFeatures sets: get<int> would throw if a level were a
// string.
void printFeatures(const nlohmann::ordered_json& features, std::ostream& out) {
  for (const auto& feature : features)
    out << feature["name"].get<std::string>() << ": level " << feature["level"].get<int>()
        << " (default " << feature["default"].get<int>() << ")  "
        << feature["description"].get<std::string>() << "\n";
}

// A command that lists what `describe` gives: as text, or as JSON with --json.
Command listingCommand(std::string name, std::string description, std::string example,
                       nlohmann::ordered_json (*describe)(),
                       void (*print)(const nlohmann::ordered_json&, std::ostream&)) {
  return {std::move(name),
          std::move(description),
          Command::Use::Anywhere,
          [describe, print](CLI::App& parser, const CommandContext&) -> Action {
            // Shared, since the flag is written while parsing and read by the action after this
            // lambda has returned.
            auto json = std::make_shared<bool>(false);
            addJsonFlag(parser, *json, "the listing");
            return [json, describe, print](Session&) {
              // Called when the action runs, not when the command is declared, so the levels shown
              // are those in force at that moment.
              const nlohmann::ordered_json listed = describe();
              if (*json)
                std::cout << listed.dump(2) << "\n";
              else
                print(listed, std::cout);
            };
          },
          /*modelAfterSubcommand=*/false,
          std::move(example)};
}

}  // namespace

Command packageCommand() {
  return listingCommand("package", "List the package Vantor.CppModelMapping",
                        "vantor package --json", describePackage, printPackage);
}

Command featuresCommand() {
  return listingCommand("features",
                        "List every feature switch with its level, default and description",
                        "vantor features", describeFeatures, printFeatures);
}

}  // namespace vantor_cli
