#pragma once

#include <string>

namespace vantor_cli {

// Loads the plug-in with dlopen and runs its initialisation entry point. The path is the one
// given, else $VANTOR_PLUGIN, else the plug-in installed beside this executable. Failure raises
// a diagnostic naming the path and the loader's reason.
void loadPlugin(const std::string& path);

}  // namespace vantor_cli
