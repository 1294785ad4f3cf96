#pragma once

#include <string>

#include <vantor/pluginapi.hpp>

namespace vantor_cli {

// The plug-in to load: the path given, else $VANTOR_PLUGIN, else the plug-in beside this
// executable (as in a build tree), else the one in the installed plug-in folder.
std::string pluginPath(const std::string& given);

// Loads the plug-in at pluginPath(given) with dlopen, runs its initialisation entry point, then
// resolves its table of host-facing operations and installs it in the host
// (vn::installPluginOperations). Failure raises a diagnostic naming the path and the reason.
void loadPlugin(const std::string& given);

[[noreturn]] void raiseOperationNotProvided(const std::string& name);

// The loaded plug-in's path and its table of host-facing operations; an internal error before
// loadPlugin.
const std::string& loadedPluginPath();
const vn::PluginOperations& pluginOperations();
// An entry of that table, or "vantor:cli:OperationNotProvided" naming it when the plug-in
// leaves it null.
template <class Entry>
Entry requireOperation(Entry entry, const char* name) {
  if (!entry) raiseOperationNotProvided(name);
  return entry;
}

// The package version the plug-in at `path` was built as, read without initialising it.
// Failure raises a diagnostic naming the path and the loader's reason.
std::string pluginVersion(const std::string& path);

}  // namespace vantor_cli
