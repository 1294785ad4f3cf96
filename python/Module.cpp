// The module "vantor": the plug-in, model files, and the class system's objects from Python.

#include <dlfcn.h>

#include <filesystem>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "Model.hpp"
#include "Objects.hpp"
#include "PackageListing.hpp"
#include "PluginLoader.hpp"

namespace py = pybind11;

namespace vantor_python {

namespace {

constexpr const char* kPluginFile = "libcodemapping_cpp.so";

// The plug-in beside this module (a build tree), else the one in the installed plug-in folder.
std::string pluginBesideModule() {
  // dladdr is given the address of this very function, so info names the shared library that holds
  // this module, whatever the working directory is. When the lookup fails, the bare file name is
  // returned and finding it is left to the loader.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&pluginBesideModule), &info) || !info.dli_fname)
    return kPluginFile;
  const std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path();
  if (std::filesystem::exists(folder / kPluginFile)) return (folder / kPluginFile).string();
  // This path is joined and tidied as text only, with no look at the file system, so a missing
  // file shows up when the load is tried.
  return (folder / VANTOR_PYTHON_TO_PLUGIN_DIR / kPluginFile).lexically_normal().string();
}

// The first load wins: once a plug-in is loaded, a path given later is ignored and the path
// already loaded is returned. That is why newObject and open can call this each time with None.
std::string loadPlugin(const py::object& path) {
  if (!vantor_cli::loadedPluginPath().empty()) return vantor_cli::loadedPluginPath();
  std::string given = path.is_none() ? "" : path.cast<std::string>();
  const char* fromEnvironment = std::getenv("VANTOR_PLUGIN");
  // A VANTOR_PLUGIN that is set but empty counts as unset. When it has a value and no path was
  // given, the empty string is passed on and the folder search here is skipped.
  if (given.empty() && !(fromEnvironment && *fromEnvironment)) given = pluginBesideModule();
  vantor_cli::loadPlugin(given);
  return vantor_cli::loadedPluginPath();
}

// The keywords go through setAttribute, so they are converted, and their warnings forwarded, just
// as in an assignment from Python. If one of them fails, the exception leaves and the caller gets
// no object. The model share starts empty and is filled when the object is handed to a model's
// object.
Object newObject(const std::string& className, const py::kwargs& properties) {
  loadPlugin(py::none());
  Object made(vn::mi::construct(vantor_cli::qualifiedClassName(className)), nullptr);
  for (const auto& [name, value] : properties) made.setAttribute(name.cast<std::string>(), value);
  return made;
}

constexpr const char* kErrorClass = R"(
class Error(Exception):
    """An error the host or the plug-in raised: .id is the diagnostic's identifier, .args its
    arguments, .message its text (every message, when it holds several)."""

    def __init__(self, id, message, arguments=()):
        super().__init__(*arguments)
        self.id = id
        self.message = message

    def __str__(self):
        return f"{self.message} [{self.id}]"
)";

void defineError(py::module_& module) {
  // Running the source in the module's own dict makes Error an attribute of the module, which the
  // next statement reads back.
  py::exec(kErrorClass, module.attr("__dict__"));
  // release() gives up ownership without dropping the reference, so the static never touches a
  // Python object when it is destroyed after the interpreter has shut down. Being static, it is
  // also usable in the translator below, which pybind11 takes as a plain function and which
  // therefore can't capture.
  static const py::handle error = py::object(module.attr("Error")).release();
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      // An exception of another type passes out of this translator, and pybind11 then tries the
      // next one registered.
      if (raised) std::rethrow_exception(raised);
    } catch (const vn::IException& exception) {
      // The identifier and arguments come from the first item alone, while the message is that of
      // the whole diagnostic.
      const vn::DiagnosticItem& first = exception.diagnostic().front();
      const py::object instance =
          error(first.id(), exception.diagnostic().message(), py::tuple(py::cast(first.args)));
      PyErr_SetObject(error.ptr(), instance.ptr());
    }
  });
}

}  // namespace

}  // namespace vantor_python

PYBIND11_MODULE(vantor, module) {
  using namespace vantor_python;
  module.doc() = "Model files and their C++ mappings, through the plug-in the command line loads";
  defineError(module);
  defineObjects(module);
  defineModel(module);
  module.def("load_plugin", &loadPlugin, py::arg("path") = py::none(),
             "Loads the plug-in once: path, else $VANTOR_PLUGIN, else the one beside this module "
             "or in the installed plug-in folder; returns the path loaded");
  module.def(
      "open",
      [](const std::string& path) {
        // The plug-in has to be there before the Model is built, because a file without a saved
        // mapping needs the plug-in to make one.
        loadPlugin(py::none());
        return Model(path);
      },
      py::arg("path"), "Loads a model file");
  module.def("new", &newObject, py::arg("class_name"),
             "Makes an object of a scripting class, by its name or its package's short name, and "
             "sets the properties given as keywords");
}
