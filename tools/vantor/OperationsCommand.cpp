/*
 * Answers which host-facing operations the plug-in provides, as text or JSON. The command's action
 * passes the parsed name and flag to answerOperations, which lists the entries of the loaded
 * plug-in's table and prints them all or looks one up. The plug-in must be loaded first, because
 * pluginOperations raises an internal error before that.
 */
#include "OperationsCommand.hpp"

#include <algorithm>
#include <iostream>
#include <memory>

#include <vantor/diagnostic.hpp>
#include <vantor/pluginapi.hpp>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "CommandOptions.hpp"

#include "PluginLoader.hpp"

namespace vantor_cli {

namespace {

// Joins the names for the UnknownOperation message; the separator is added only once there is
// text, so two entries give "a, b" and none gives "".
std::string namesOf(const std::vector<vn::PluginOperationEntry>& entries) {
  std::string names;
  for (const auto& entry : entries) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

const char* stateOf(const vn::PluginOperationEntry& entry) {
  return entry.provided ? "provided" : "not provided yet";
}

// The ordered JSON type keeps "name" before "provided" in the output.
nlohmann::ordered_json describe(const vn::PluginOperationEntry& entry) {
  return {{"name", entry.name}, {"provided", entry.provided}};
}

void print(const vn::PluginOperationEntry& entry, bool json) {
  if (json)
    std::cout << describe(entry).dump(2) << "\n";
  else
    std::cout << entry.name << ": " << stateOf(entry) << "\n";
}

void answerOperations(const std::string& name, bool json) {
  const auto entries = vn::listPluginOperations(pluginOperations());
  if (name.empty() && json) {
    // Starting from an explicit array makes an empty table print as [] and not as null.
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& entry : entries) all.push_back(describe(entry));
    std::cout << all.dump(2) << "\n";
    return;
  }
  if (name.empty()) {
    for (const auto& entry : entries) print(entry, false);
    return;
  }
  const auto found = std::ranges::find(entries, name, &vn::PluginOperationEntry::name);
  if (found == entries.end())
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "UnknownOperation", {name, namesOf(entries)}));
  // An operation that is known but not provided raises here, so the print below only ever reports
  // a provided one.
  if (!found->provided) raiseOperationNotProvided(name);
  print(*found, json);
}

}  // namespace

Command operationsCommand() {
  return {"operations",
          "List the host-facing operations the plug-in provides, or ask for one",
          Command::Use::Anywhere,
          [](CLI::App& parser, const CommandContext&) -> Action {
            struct Arguments {
              std::string name;
              bool json = false;
            };
            // Shared with the action, because the parser fills the fields after this lambda
            // returns.
            auto arguments = std::make_shared<Arguments>();
            parser.add_option("NAME", arguments->name,
                              "One operation: a diagnostic unless the plug-in provides it");
            addJsonFlag(parser, arguments->json, "the operations");
            return [arguments](Session&) { answerOperations(arguments->name, arguments->json); };
          },
          /*modelAfterSubcommand=*/false,
          "vantor operations"};
}

}  // namespace vantor_cli
