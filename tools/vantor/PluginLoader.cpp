#include "PluginLoader.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include <vantor/diagnostic.hpp>

namespace vantor_cli {

namespace {

constexpr const char* kPluginFile = "libcodemapping_cpp.so";
constexpr const char* kInitializeEntry = "QNInitialize_codemapping_cpp";
constexpr const char* kVersionEntry = "QNVersion_codemapping_cpp";

[[noreturn]] void fail(const std::string& path, const char* reason) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:cli", "PluginLoadFailed",
                                                           {path, reason ? reason : "unknown"}));
}

// Kept loaded for the life of the process: the host holds the plug-in's classes and factory.
void* openPlugin(const std::string& path, int mode) {
  void* library = dlopen(path.c_str(), RTLD_NOW | mode);
  if (!library) fail(path, dlerror());
  return library;
}

void* entryPoint(void* library, const std::string& path, const char* name) {
  void* entry = dlsym(library, name);
  if (!entry) fail(path, dlerror());
  return entry;
}

}  // namespace

std::string pluginPath(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* fromEnvironment = std::getenv("VANTOR_PLUGIN");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kPluginFile;
  const std::filesystem::path beside = self.parent_path() / kPluginFile;
  if (std::filesystem::exists(beside)) return beside.string();
  // VANTOR_BIN_TO_PLUGIN_DIR: the installed plug-in folder, relative to the installed vantor.
  return (self.parent_path() / VANTOR_BIN_TO_PLUGIN_DIR / kPluginFile).lexically_normal().string();
}

void loadPlugin(const std::string& given) {
  const std::string path = pluginPath(given);
  void* library = openPlugin(path, RTLD_GLOBAL);
  reinterpret_cast<void (*)(void*)>(entryPoint(library, path, kInitializeEntry))(nullptr);
}

std::string pluginVersion(const std::string& path) {
  void* library = openPlugin(path, RTLD_LOCAL);
  return reinterpret_cast<const char* (*)()>(entryPoint(library, path, kVersionEntry))();
}

}  // namespace vantor_cli
