// The integrator's interface (<codemapping_cpp/codemapping_cpp.hpp>): the entry points and the
// host's services a host that links the plug-in calls, in the order it calls them.
#include <codemapping_cpp/codemapping_cpp.hpp>

#include <utility>

#include <vantor/handle.hpp>

#include "frame/Registration.hpp"

namespace codemapping_cpp {

namespace {

// A value of one object, as a property or a list element holds it.
qvArray oneObjectValue(const qvArray& value, std::size_t index) {
  return value.objectAt(index).toM();
}

}  // namespace

// Registration runs once per process, behind a flag in QNInitialize_codemapping_cpp, while the
// table is installed on each call, always the same static one.
void initialize() {
  QNInitialize_codemapping_cpp(nullptr);
  vn::installPluginOperations(QNHostOperations_codemapping_cpp());
}

// The factory for kMappingKey has to be registered before the mapping manager is asked to make a
// mapping, hence the initialisation first.
vn::ModelMapping& cppMappingOf(VNRootBD& model) {
  initialize();
  return model.getMappingManager().getOrCreateModelMapping(kMappingKey);
}

MappingObject::MappingObject(qvArray value) : value_(std::move(value)) {
  // An empty value has numel() 0 and a list of three has 3, so both raise WrongType before
  // objectAt(0) is reached.
  if (value_.type() != qvArray::Type::Object || value_.numel() != 1)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:qv", "WrongType", {"one object", value_.className()}));
  value_.objectAt(0);  // a deleted object raises here already
}

std::string MappingObject::className() const {
  return value_.objectAt(0).getFullyQualifiedObexTypeName();
}

qvArray MappingObject::get(std::string_view property) const {
  return vn::mi::getProperty(value_, property);
}

std::string MappingObject::text(std::string_view property) const {
  return vn::mi::narrowFromM(get(property));
}

MappingObject MappingObject::object(std::string_view property) const {
  return MappingObject(get(property));
}

std::vector<MappingObject> MappingObject::objects(std::string_view property) const {
  const qvArray list = get(property);
  std::vector<MappingObject> objects;
  if (list.isEmpty()) return objects;
  objects.reserve(list.numel());
  // Each element passes through the MappingObject constructor, so one deleted entry raises and no
  // partial list is returned.
  for (std::size_t index = 0; index < list.numel(); ++index)
    objects.emplace_back(oneObjectValue(list, index));
  return objects;
}

void MappingObject::set(std::string_view property, const qvArray& value) const {
  vn::mi::setProperty(value_, property, value);
}

void MappingObject::setText(std::string_view property, std::string_view text) const {
  set(property, qvArray::text(text));
}

std::vector<qvArray> MappingObject::call(std::string_view method,
                                         const std::vector<qvArray>& arguments) const {
  // The object goes in front as the method's first input: two arguments make three inputs.
  std::vector<qvArray> inputs{value_};
  inputs.insert(inputs.end(), arguments.begin(), arguments.end());
  return vn::mi::callMethod(method, inputs);
}

Model Model::open(const std::filesystem::path& path) {
  initialize();
  return Model(vn::loadModelFile(path));
}

// Members initialise in the order the class declares them, and that order matters:
// mappingWasSaved_ has to look for an active mapping before cppMappingOf can make one, or it could
// not tell a saved mapping from a fresh one.
Model::Model(std::unique_ptr<VNRootBD> model)
    : model_(std::move(model)),
      mappingWasSaved_(model_->getMappingManager().getActiveModelMapping(kMappingKey) != nullptr),
      mapping_(&cppMappingOf(*model_)) {}

// A move hands over the heap-allocated model without relocating it, so the copied mapping_ pointer
// stays valid in the new owner, while the source's model_ becomes null.
Model::Model(Model&& other) noexcept = default;
Model& Model::operator=(Model&& other) noexcept = default;
Model::~Model() = default;

MappingObject Model::mapping() const { return MappingObject(mapping_->toM()); }

void Model::sync() { mapping_->sync(); }

void Model::save(const std::filesystem::path& path, const vn::SaveOptions& options) const {
  vn::saveModelFile(*model_, path, options);
}

}  // namespace codemapping_cpp
