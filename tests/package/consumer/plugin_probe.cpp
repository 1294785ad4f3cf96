// Opens the plug-in as a host does, with nothing of the package linked: the plug-in has to
// find libvantor from where it is installed.
#include <dlfcn.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!plugin) {
    std::cerr << dlerror() << "\n";
    return 1;
  }
  auto* version = reinterpret_cast<const char* (*)()>(dlsym(plugin, "QNVersion_codemapping_cpp"));
  if (!version) return 1;
  std::cout << "plug-in " << version() << "\n";
  return 0;
}
