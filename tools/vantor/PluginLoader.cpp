/*
 * Finds the plug-in library, opens it with dlopen and connects it to the host. loadPlugin records
 * the path and operations table in the file-wide `loaded` only after every step has succeeded, and
 * the accessors read from there. pluginVersion opens a library on its own and leaves that record
 * alone.
 */
#include "PluginLoader.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include <vantor/diagnostic.hpp>

namespace vantor_cli {

namespace {

constexpr const char* kPluginFile = "libcodemapping_cpp.so";
constexpr const char* kInitializeEntry = "QNInitialize_codemapping_cpp";
constexpr const char* kOperationsEntry = "QNHostOperations_codemapping_cpp";
constexpr const char* kVersionEntry = "QNVersion_codemapping_cpp";

struct LoadedPlugin {
  std::string path;
  // Null means that no plug-in has been loaded, which is what pluginOperations tests.
  const vn::PluginOperations* operations = nullptr;
};

LoadedPlugin loaded;

// dlerror returns null when it has no error to report, hence the fallback text.
[[noreturn]] void fail(const std::string& path, const char* reason) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:cli", "PluginLoadFailed",
                                                           {path, reason ? reason : "unknown"}));
}

// Kept loaded for the life of the process: the host holds the plug-in's classes and factory.
void* openPlugin(const std::string& path, int mode) {
  // RTLD_NOW resolves undefined symbols at once, so a missing one fails here with the loader's
  // reason and not at some later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | mode);
  if (!library) fail(path, dlerror());
  return library;
}

template <class Function>
Function entryPoint(void* library, const std::string& path, const char* name) {
  auto* entry = reinterpret_cast<Function>(dlsym(library, name));
  if (!entry) fail(path, dlerror());
  return entry;
}

const vn::PluginOperations& operationsOf(void* library, const std::string& path) {
  const vn::PluginOperations* operations =
      entryPoint<vn::PluginOperationsFunction>(library, path, kOperationsEntry)();
  if (!operations) fail(path, "it gives no table of host-facing operations");
  // Compared before the table is handed on, because entries read under a different layout would be
  // misplaced. The message gives the plug-in's number first, then the host's.
  if (operations->layout != vn::PluginOperations::kLayout) {
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "PluginTableMismatch",
        {path, std::to_string(operations->layout), std::to_string(vn::PluginOperations::kLayout)}));
  }
  return *operations;
}

}  // namespace

std::string pluginPath(const std::string& given) {
  if (!given.empty()) return given;
  // A variable that is set but empty counts as not set.
  if (const char* fromEnvironment = std::getenv("VANTOR_PLUGIN");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without the executable's location only the bare file name is left; having no slash, it makes
  // dlopen look through the system's library search path.
  if (error) return kPluginFile;
  const std::filesystem::path beside = self.parent_path() / kPluginFile;
  if (std::filesystem::exists(beside)) return beside.string();
  // VANTOR_BIN_TO_PLUGIN_DIR: the installed plug-in folder, relative to the installed vantor.
  return (self.parent_path() / VANTOR_BIN_TO_PLUGIN_DIR / kPluginFile).lexically_normal().string();
}

void loadPlugin(const std::string& given) {
  const std::string path = pluginPath(given);
  void* library = openPlugin(path, RTLD_GLOBAL);
  // Initialisation runs before the operations table is asked for and installed; the entry point is
  // given a null argument.
  entryPoint<void (*)(void*)>(library, path, kInitializeEntry)(nullptr);
  const vn::PluginOperations& operations = operationsOf(library, path);
  vn::installPluginOperations(&operations);
  // Set last, so an exception in any earlier step leaves the previous record in place.
  loaded = {path, &operations};
}

const std::string& loadedPluginPath() { return loaded.path; }

const vn::PluginOperations& pluginOperations() {
  if (!loaded.operations)
    gxlcg_assertion_failed("tools/vantor/PluginLoader", __LINE__, "No plug-in is loaded yet");
  return *loaded.operations;
}

// Takes the path as given, without the search in pluginPath. RTLD_LOCAL keeps the library's
// symbols from resolving references in libraries loaded later, and the returned string is a copy
// of the plug-in's text.
std::string pluginVersion(const std::string& path) {
  void* library = openPlugin(path, RTLD_LOCAL);
  return entryPoint<const char* (*)()>(library, path, kVersionEntry)();
}

void raiseOperationNotProvided(const std::string& name) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:cli", "OperationNotProvided", {loadedPluginPath(), name}));
}

}  // namespace vantor_cli
