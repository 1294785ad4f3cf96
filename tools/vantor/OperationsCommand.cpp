/*
 * Reports which host-facing operations the loaded plug-in provides. The action hands its optional
 * name to answerOperations, which lists the plug-in's table and prints all entries, prints one, or
 * raises a diagnostic.
 */
#include "OperationsCommand.hpp"

#include <algorithm>
#include <iostream>
#include <memory>

#include <vantor/diagnostic.hpp>
#include <vantor/pluginapi.hpp>

#include <CLI/CLI.hpp>

#include "PluginLoader.hpp"

namespace vantor_cli {

namespace {

// Joins the names for the UnknownOperation message; entries "a" and "b" give "a, b".
std::string namesOf(const std::vector<vn::PluginOperationEntry>& entries) {
  std::string names;
  for (const auto& entry : entries) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

const char* stateOf(const vn::PluginOperationEntry& entry) {
  return entry.provided ? "provided" : "not provided yet";
}

// pluginOperations() is an internal error until a plug-in is loaded, so loading must come first.
// The Session goes unused, so no model is needed.
void answerOperations(const std::string& name) {
  const auto entries = vn::listPluginOperations(pluginOperations());
  if (name.empty()) {
    for (const auto& entry : entries) std::cout << entry.name << ": " << stateOf(entry) << "\n";
    return;
  }
  const auto found = std::ranges::find(entries, name, &vn::PluginOperationEntry::name);
  if (found == entries.end())
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "UnknownOperation", {name, namesOf(entries)}));
  // This call does not return, so the line below is reached only for a provided operation. An
  // unlisted name has already raised its own diagnostic above.
  if (!found->provided) raiseOperationNotProvided(name);
  std::cout << found->name << ": " << stateOf(*found) << "\n";
}

}  // namespace

Command operationsCommand() {
  return {"operations", "List the host-facing operations the plug-in provides, or ask for one",
          Command::Use::Anywhere, [](CLI::App& parser, const CommandContext&) -> Action {
            auto name = std::make_shared<std::string>();
            parser.add_option("NAME", *name,
                              "One operation: a diagnostic unless the plug-in provides it");
            return [name](Session&) { answerOperations(*name); };
          }};
}

}  // namespace vantor_cli
