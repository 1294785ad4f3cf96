// The module "vantor": the plug-in, model files, and the class system's objects from Python.

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <span>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/version.hpp>

#include "Model.hpp"
#include "Objects.hpp"
#include "PackageListing.hpp"
#include "PluginLoader.hpp"
#include "Suggestions.hpp"

namespace py = pybind11;

namespace vantor_python {

namespace {

// Serves for both places searched, and as the bare name to fall back on when the module's own
// folder can't be found.
constexpr const char* kPluginFile = "libcodemapping_cpp.so";

// The plug-in beside this module (a build tree), else the one in the installed plug-in folder.
std::string pluginBesideModule() {
  // dladdr finds the shared library that holds a given address. The address of this very function
  // gives the file of this module, wherever Python imported it from. It returns 0 when it finds
  // none.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&pluginBesideModule), &info) || !info.dli_fname)
    return kPluginFile;
  // The neighbouring file is tried first, so a build tree uses its own plug-in even where another
  // is installed. The installed path is put together as text alone: from a folder /a/b and a
  // relative part ../c comes /a/c/libcodemapping_cpp.so, with no symbolic link followed and no
  // look at whether the file exists.
  const std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path();
  if (std::filesystem::exists(folder / kPluginFile)) return (folder / kPluginFile).string();
  return (folder / VANTOR_PYTHON_TO_PLUGIN_DIR / kPluginFile).lexically_normal().string();
}

std::string loadPlugin(const py::object& path) {
  // The first load decides for the process: a later call with another path loads nothing and
  // answers the path already in use. That is why newObject and open can call this each time.
  if (!vantor_cli::loadedPluginPath().empty()) return vantor_cli::loadedPluginPath();
  std::string given = path.is_none() ? "" : path.cast<std::string>();
  const char* fromEnvironment = std::getenv("VANTOR_PLUGIN");
  // An empty path counts as none, and so does an empty VANTOR_PLUGIN. When the variable has a
  // value, `given` stays empty and vantor_cli::loadPlugin has to settle the path.
  if (given.empty() && !(fromEnvironment && *fromEnvironment)) given = pluginBesideModule();
  vantor_cli::loadPlugin(given);
  return vantor_cli::loadedPluginPath();
}

Object newObject(const std::string& className, const py::kwargs& properties) {
  loadPlugin(py::none());
  // The null share says that the object belongs to no model yet; it joins one when it is set on,
  // or passed to a method of, an object that has one.
  Object made(vn::mi::construct(vantor_cli::qualifiedClassName(className)), nullptr);
  // Keywords keep the order they were written in, so a property can rely on those set before it.
  // One that is refused throws, and the caller gets no object.
  for (const auto& [name, value] : properties) made.setAttribute(name.cast<std::string>(), value);
  return made;
}

// The errors of the host and the plug-in. Where Python has an error of its own for what went
// wrong, the error is also one of those, so that `except ValueError` catches a refused value.
constexpr const char* kErrorClasses = R"(
import errno as _errno


class Error(Exception):
    """An error the host or the plug-in raised: .id is the diagnostic's identifier, .args its
    arguments, .message its text (every message, when it holds several)."""

    def __init__(self, id, message, arguments=()):
        super().__init__(*arguments)
        self.id = id
        self.message = message

    def __str__(self):
        return f"{self.message} [{self.id}]"


class InvalidValueError(Error, ValueError):
    """A value of the right type that the host or the plug-in refuses."""


class WrongTypeError(Error, TypeError):
    """A value of the wrong type, or the wrong number of arguments."""


class ModelFileNotFoundError(Error, FileNotFoundError):
    """A model file that is not there: .filename is its path."""

    def __new__(cls, id, message, arguments=()):
        return FileNotFoundError.__new__(cls, _errno.ENOENT, message)

    def __init__(self, id, message, arguments=()):
        FileNotFoundError.__init__(self, _errno.ENOENT, message)
        self.filename = arguments[0] if arguments else None
        self.id = id
        self.message = message

    def __str__(self):
        return Error.__str__(self)


for _error in (Error, InvalidValueError, WrongTypeError, ModelFileNotFoundError):
    _error.__module__ = "vantor"
)";

// Diagnostics that say a value was refused, or that a value or a call had the wrong type.
constexpr const char* kValueRefusals[] = {"vantor:mi:InvalidEnumValue", "vantor:mi:NotUInt32",
                                          "vantor:cli:BadValue", "vantor:cli:AllowedValues"};
// Checked ahead of the value refusals, so a diagnostic that holds identifiers of both kinds
// becomes a WrongTypeError.
constexpr const char* kTypeRefusals[] = {
    "vantor:cli:ObjectExpected",    "vantor:cli:NotAnObject",        "vantor:qv:WrongType",
    "vantor:mi:WrongArgumentCount", "vantor:cli:WrongArgumentCount", "vantor:mi:NoObjectArgument"};

bool hasAny(const vn::Diagnostic& diagnostic, std::span<const char* const> ids) {
  return std::ranges::any_of(ids, [&](const char* id) { return diagnostic.has(id); });
}

// A model file that cannot be read because nothing is there.
bool isMissingFile(const vn::DiagnosticItem& item) {
  // With an error_code the lookup reports trouble instead of throwing, which matters while another
  // error is being translated. The arguments are tested for emptiness before front() is read.
  std::error_code ignored;
  return item.id() == "vantor:modelfile:CannotRead" && !item.args.empty() &&
         !std::filesystem::exists(item.args.front(), ignored);
}

// The names returned are keys into the module's dictionary, so each must match a class defined in
// kErrorClasses. The missing file is judged by the first item alone, the refusals by the whole
// diagnostic.
const char* errorClassOf(const vn::Diagnostic& diagnostic) {
  if (isMissingFile(diagnostic.front())) return "ModelFileNotFoundError";
  if (hasAny(diagnostic, kTypeRefusals)) return "WrongTypeError";
  if (hasAny(diagnostic, kValueRefusals)) return "InvalidValueError";
  return "Error";
}

void defineErrors(py::module_& module) {
  // Run in the module's own dictionary, so the classes become attributes of the module and can be
  // looked up there by name.
  py::exec(kErrorClasses, module.attr("__dict__"));
  // Static because a translator is a plain function pointer and its lambda can't capture. The
  // reference is released and never given back, so no destructor touches Python after the
  // interpreter has shut down.
  static const py::handle errors = py::object(module.attr("__dict__")).release();
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      // An exception of another type isn't caught below: it leaves the lambda, and pybind11 offers
      // it to the next translator.
      if (raised) std::rethrow_exception(raised);
    } catch (const vn::IException& exception) {
      const vn::Diagnostic diagnostic = vantor_cli::withSuggestions(exception.diagnostic());
      const vn::DiagnosticItem& first = diagnostic.front();
      const py::handle error = errors[errorClassOf(diagnostic)];
      // Each class takes three arguments: identifier, text and one tuple, which Error unpacks into
      // .args. The cast makes a list of the texts first, and py::tuple turns that into the tuple.
      const py::object instance =
          error(first.id(), diagnostic.message(), py::tuple(py::cast(first.args)));
      PyErr_SetObject(error.ptr(), instance.ptr());
    }
  });
}

}  // namespace

}  // namespace vantor_python

// The compiled part of the package "vantor", whose __init__.py gives its functions their
// signatures.
PYBIND11_MODULE(_vantor, module) {
  using namespace vantor_python;
  module.doc() = "Model files and their C++ mappings, through the plug-in the command line loads";
  module.attr("__version__") = vn::kPackageVersion;
  defineErrors(module);
  // Objects come before Model, so that the signature of Model.mapping can name the Python class
  // Object rather than the C++ type.
  defineObjects(module);
  defineModel(module);
  module.def("load_plugin", &loadPlugin, py::arg("path") = py::none(),
             "Loads the plug-in once: path, else $VANTOR_PLUGIN, else the one beside this module "
             "or in the installed plug-in folder; returns the path loaded");
  module.def(
      "open",
      [](const std::string& path) {
        // The Model constructor looks for the C++ mapping or has one made, which takes the
        // plug-in, so it is loaded first.
        loadPlugin(py::none());
        return Model(path);
      },
      py::arg("path"), "Loads a model file");
  module.def("max_file_size", &vn::maxModelFileSize,
             "The most bytes a model file may hold to be opened or saved (256 MiB unless set)");
  module.def(
      "set_max_file_size",
      [](std::uintmax_t bytes) {
        // Zero is the one number to refuse here: a negative one doesn't convert to the unsigned
        // parameter, and pybind11 raises a TypeError for it before the lambda runs.
        if (bytes == 0) throw py::value_error("set_max_file_size takes 1 byte or more");
        vn::setMaxModelFileSize(bytes);
      },
      py::arg("bytes"),
      "Sets the most bytes a model file may hold to be opened or saved, for the whole process");
  module.def("new", &newObject, py::arg("class_name"),
             "Makes an object of a scripting class, by its name or its package's short name, and "
             "sets the properties given as keywords");
}
