#pragma once

#include <string>

namespace vantor_cli {

// The plug-in to load: the path given, else $VANTOR_PLUGIN, else the plug-in beside this
// executable (as in a build tree), else the one in the installed plug-in folder.
std::string pluginPath(const std::string& given);

// Loads the plug-in at pluginPath(given) with dlopen and runs its initialisation entry point.
// Failure raises a diagnostic naming the path and the loader's reason.
void loadPlugin(const std::string& given);

// The package version the plug-in at `path` was built as, read without initialising it.
// Failure raises a diagnostic naming the path and the loader's reason.
std::string pluginVersion(const std::string& path);

}  // namespace vantor_cli
