#include "OperationsCommand.hpp"

#include <algorithm>
#include <iostream>

#include <vantor/diagnostic.hpp>
#include <vantor/pluginapi.hpp>

#include "PluginLoader.hpp"

namespace vantor_cli {

namespace {

std::string namesOf(const std::vector<vn::PluginOperationEntry>& entries) {
  std::string names;
  for (const auto& entry : entries) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

const char* stateOf(const vn::PluginOperationEntry& entry) {
  return entry.provided ? "provided" : "not provided yet";
}

}  // namespace

OperationsCommand::OperationsCommand(CLI::App& app)
    : command_(app.add_subcommand(
          "operations", "List the host-facing operations the plug-in provides, or ask for one")) {
  command_->add_option("NAME", name_, "One operation: a diagnostic unless the plug-in provides it");
}

void OperationsCommand::run() const {
  const auto entries = vn::listPluginOperations(pluginOperations());
  if (name_.empty()) {
    for (const auto& entry : entries) std::cout << entry.name << ": " << stateOf(entry) << "\n";
    return;
  }
  const auto found = std::ranges::find(entries, name_, &vn::PluginOperationEntry::name);
  if (found == entries.end())
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "UnknownOperation", {name_, namesOf(entries)}));
  if (!found->provided)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "OperationNotProvided", {loadedPluginPath(), name_}));
  std::cout << found->name << ": " << stateOf(*found) << "\n";
}

}  // namespace vantor_cli
