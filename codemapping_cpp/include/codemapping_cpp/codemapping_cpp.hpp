#pragma once

/// @file
/// The plug-in's interface for a host that links it: open a model, get or make its C++ code
/// mapping, read and set the mapping's objects, synchronise it with the model and save. This is
/// the plug-in's one installed header; it needs only libvantor's public headers
/// (`<vantor/vantor.hpp>`). docs/getting-started.md walks through it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <vantor/vantor.hpp>

/// Marks what the plug-in exports to hosts that link it.
#define CODEMAPPING_CPP_API __attribute__((visibility("default")))

/// The C++ code mapping plug-in.
namespace codemapping_cpp {

/// The key the C++ mapping is registered under with the host's mapping manager
/// (vn::MappingManager).
inline constexpr char kMappingKey[] = "CppModelMapping";

/// Initialises the plug-in in this process, as a host does once it has loaded it: registers the
/// package "Vantor.CppModelMapping" and the mapping factory, and installs the table of the
/// plug-in's host-facing operations in the host (vn::installPluginOperations), which the
/// model-file loader calls. Calling it again does nothing more.
CODEMAPPING_CPP_API void initialize();

/// The model's C++ mapping: the one its file held, else one the plug-in's factory makes now (an
/// empty mapping, which Model::sync brings in line with the model). Initialises the plug-in
/// first. The model owns the mapping.
CODEMAPPING_CPP_API vn::ModelMapping& cppMappingOf(VNRootBD& model);

/// One object of a model's C++ mapping (the mapping itself, a function mapping, a port's
/// mapping, ...) as the host's scripting side sees it: its class's properties and methods by
/// name. `vantor describe MODEL PATH` prints a class's properties, methods and events.
///
/// It refers to the object as a script value does: the object's owner (the mapping's lists, for
/// their entries) decides when it goes, and an object handed to the scripting side lives while
/// something refers to it. Once the object is deleted (for instance when a sync drops a port's
/// mapping), every use raises a vn::IException, never undefined behaviour.
class CODEMAPPING_CPP_API MappingObject {
 public:
  /// Refers to the single object that a script value holds; a value that holds no single live
  /// object raises a vn::IException.
  explicit MappingObject(qvArray value);

  /// The object as a script value (a 1-by-1 object array).
  const qvArray& value() const { return value_; }
  /// The fully qualified name of its class, as "Vantor.CppModelMapping.ModelMapping".
  std::string className() const;

  /// The value of a property. An unknown property, or one that a feature switch does not offer
  /// at its level, raises a vn::IException that names it.
  qvArray get(std::string_view property) const;
  /// The text of a property of type text (char).
  std::string text(std::string_view property) const;
  /// The object a property holds (as "CppClassReference" of the mapping).
  MappingObject object(std::string_view property) const;
  /// The objects a list property holds (as "OutputFunctionMappings"), in list order.
  std::vector<MappingObject> objects(std::string_view property) const;

  /// Sets a property as a script would; setting a list property appends the objects given. A
  /// value the property refuses raises a vn::IException with the class's message, and leaves
  /// the mapping as it was.
  void set(std::string_view property, const qvArray& value) const;
  /// Sets a property of type text, as "DeploymentType" to "Component".
  void setText(std::string_view property, std::string_view text) const;

  /// Calls a method of the object's class with these arguments after the object; answers its
  /// outputs.
  std::vector<qvArray> call(std::string_view method,
                            const std::vector<qvArray>& arguments = {}) const;

 private:
  qvArray value_;
};

/// A model with its C++ mapping, the short path for most integrators:
///
/// @code
///   codemapping_cpp::Model model = codemapping_cpp::Model::open("controller.model.json");
///   std::cout << model.mapping().object("CppClassReference").text("ClassName");
///   model.mapping().setText("DeploymentType", "Component");
///   model.sync();
///   model.save("controller-component.model.json");
/// @endcode
///
/// It owns the host's model (VNRootBD), which owns the mapping. Errors raise vn::IException with
/// the host's diagnostic: a model file that does not load names its file, line and column.
class CODEMAPPING_CPP_API Model {
 public:
  /// Initialises the plug-in, loads a model file (docs/model-file.md) and gets or makes its
  /// C++ mapping (cppMappingOf).
  static Model open(const std::filesystem::path& path);
  /// Takes over a model (not null) the host has loaded or built, and gets or makes its C++
  /// mapping.
  explicit Model(std::unique_ptr<VNRootBD> model);
  /// Moves the model and its mapping to another Model, leaving this one without.
  Model(Model&& other) noexcept;
  /// Gives up the model held and takes over another's.
  Model& operator=(Model&& other) noexcept;
  /// Destroys the model and its mappings.
  ~Model();

  /// The host's model, for the host's own services (blocks, settings, compile, checksum).
  VNRootBD& host() const { return *model_; }
  /// The root object of the C++ mapping, class "Vantor.CppModelMapping.ModelMapping".
  MappingObject mapping() const;
  /// The C++ mapping as the host's mapping manager holds it, for the host's operations on a
  /// mapping (vn::ModelMapping's hooks).
  vn::ModelMapping& hostMapping() const { return *mapping_; }
  /// Whether the model file held the mapping (otherwise the factory made it when it opened).
  bool mappingWasSaved() const { return mappingWasSaved_; }

  /// Brings the mapping in line with the whole model, as the host does at edit time (`vantor
  /// sync`): takes over a legacy function-prototype control object, lists the root ports and
  /// the functions, makes sure of the initialize and terminate entries.
  void sync();
  /// Writes the model with its mapping to a model file through a temporary file, so that a
  /// failed save leaves what was there (vn::saveModelFile).
  void save(const std::filesystem::path& path, const vn::SaveOptions& options = {}) const;

 private:
  std::unique_ptr<VNRootBD> model_;
  bool mappingWasSaved_ = false;
  vn::ModelMapping* mapping_ = nullptr;
};

}  // namespace codemapping_cpp
