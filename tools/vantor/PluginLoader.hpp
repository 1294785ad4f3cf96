#pragma once

#include <string>

#include <vantor/pluginapi.hpp>

namespace vantor_cli {

// Loads the plug-in with dlopen, runs its initialisation entry point, then resolves its table of
// host-facing operations and installs it in the host (vn::installPluginOperations). The path is
// the one given, else $VANTOR_PLUGIN, else the plug-in installed beside this executable.
// Failure raises a diagnostic naming the path and the reason.
void loadPlugin(const std::string& path);

// The loaded plug-in's path and its table of host-facing operations; an internal error before
// loadPlugin.
const std::string& loadedPluginPath();
const vn::PluginOperations& pluginOperations();

}  // namespace vantor_cli
