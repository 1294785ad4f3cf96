/*
 * Builds the report in order; a vn::IException from pluginVersion becomes its last line, while one
 * from pluginPath, called before the try, goes to the caller.
 */
#include "Version.hpp"

#include <vantor/diagnostic.hpp>
#include <vantor/version.hpp>

#include "PluginLoader.hpp"

namespace vantor_cli {

std::string versionText(const std::string& plugin) {
  std::string text = std::string("vantor ") + vn::kPackageVersion + "\nhost " + vn::kHostVersion;
  const std::string path = pluginPath(plugin);
  try {
    text += "\nplug-in " + pluginVersion(path) + " (" + path + ")";
  } catch (const vn::IException& error) {
    text += std::string("\nplug-in not loaded: ") + error.what();
  }
  return text;
}

}  // namespace vantor_cli
