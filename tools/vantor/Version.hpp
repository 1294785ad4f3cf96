#pragma once

#include <string>

namespace vantor_cli {

// What `vantor --version` prints: the package's version, the version of the host that
// libvantor stands in for, and the version of the plug-in that pluginPath(plugin) names, or
// why it cannot be loaded.
std::string versionText(const std::string& plugin);

}  // namespace vantor_cli
