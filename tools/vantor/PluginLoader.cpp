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

struct LoadedPlugin {
  std::string path;
  const vn::PluginOperations* operations = nullptr;
};

LoadedPlugin loaded;

std::string defaultPluginPath() {
  if (const char* fromEnvironment = std::getenv("VANTOR_PLUGIN");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(kPluginFile) : self.parent_path() / kPluginFile).string();
}

[[noreturn]] void fail(const std::string& path, const char* reason) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:cli", "PluginLoadFailed",
                                                           {path, reason ? reason : "unknown"}));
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
  if (operations->layout != vn::PluginOperations::kLayout) {
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "PluginTableMismatch",
        {path, std::to_string(operations->layout), std::to_string(vn::PluginOperations::kLayout)}));
  }
  return *operations;
}

}  // namespace

void loadPlugin(const std::string& path) {
  const std::string chosen = path.empty() ? defaultPluginPath() : path;
  // Kept loaded for the life of the process: the host holds its classes and factory.
  void* library = dlopen(chosen.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) fail(chosen, dlerror());
  entryPoint<void (*)(void*)>(library, chosen, kInitializeEntry)(nullptr);
  const vn::PluginOperations& operations = operationsOf(library, chosen);
  vn::installPluginOperations(&operations);
  loaded = {chosen, &operations};
}

const std::string& loadedPluginPath() { return loaded.path; }

const vn::PluginOperations& pluginOperations() {
  if (!loaded.operations)
    gxlcg_assertion_failed("tools/vantor/PluginLoader", __LINE__, "No plug-in is loaded yet");
  return *loaded.operations;
}

}  // namespace vantor_cli
