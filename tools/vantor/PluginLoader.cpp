#include "PluginLoader.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include <vantor/diagnostic.hpp>

namespace vantor_cli {

namespace {

constexpr const char* kPluginFile = "libcodemapping_cpp.so";
constexpr const char* kInitializeEntry = "QNInitialize_codemapping_cpp";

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

}  // namespace

void loadPlugin(const std::string& path) {
  const std::string chosen = path.empty() ? defaultPluginPath() : path;
  // Kept loaded for the life of the process: the host holds its classes and factory.
  void* library = dlopen(chosen.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) fail(chosen, dlerror());
  auto* initialize = reinterpret_cast<void (*)(void*)>(dlsym(library, kInitializeEntry));
  if (!initialize) fail(chosen, dlerror());
  initialize(nullptr);
}

}  // namespace vantor_cli
