// Queries of the code mapping across a model's hierarchy and its step function, answered from
// the mappings as scripts see them: through the class system, property by property.
#include <string>
#include <vector>

#include "vantor/classsystem.hpp"
#include "vantor/codespecifications.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/prototype.hpp"
#include "vantor/script.hpp"
#include "vantor/text.hpp"

namespace {

constexpr const char* kMappingKey = "CppModelMapping";
constexpr const char* kDefaultPrototype =
    "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock";

// A property's value; nullopt when the object's class has none or it cannot be read, which
// leaves the query to answer as for a mapping that says nothing.
std::optional<qvArray> property(const vn::mi::Handle& object, std::string_view name) {
  try {
    const vn::mi::PropInfo* info = object.getClass().findProperty(name);
    if (info && info->getter) return info->getter(object);
  } catch (const vn::IException&) {
  }
  return std::nullopt;
}

std::optional<std::string> text(const vn::mi::Handle& object, std::string_view name) {
  const std::optional<qvArray> value = property(object, name);
  if (!value || value->type() != qvArray::Type::Char) return std::nullopt;
  return value->toUtf8();
}

// The live objects of an object-valued property, in order.
std::vector<const vn::mi::Handle*> objects(const vn::mi::Handle& owner, std::string_view name) {
  std::vector<const vn::mi::Handle*> live;
  const std::optional<qvArray> value = property(owner, name);
  if (!value || value->type() != qvArray::Type::Object) return live;
  for (std::size_t i = 0; i < value->numel(); ++i)
    if (const vn::mi::Handle* object = value->objectRef(i).get()) live.push_back(object);
  return live;
}

const vn::mi::Handle* cppMapping(const VNRootBD& model) {
  return model.getMappingManager().getActiveModelMapping(kMappingKey);
}

// The prototype the model's mapping maps the function to: that of its first entry of that
// name; "" when there is none, or the entry has no prototype or an empty one.
std::string mappedPrototype(const VNRootBD& model, const std::string& function) {
  const vn::mi::Handle* mapping = cppMapping(model);
  if (!mapping) return {};
  for (const vn::mi::Handle* entry : objects(*mapping, "VantorFunctionCallerMappings")) {
    if (text(*entry, "VantorFunctionName") != function) continue;
    const std::vector<const vn::mi::Handle*> prototype = objects(*entry, "MappedTo");
    return prototype.empty() ? std::string() : text(*prototype.front(), "Prototype").value_or("");
  }
  return {};
}

// The default prototype of the block that defines the function, else of its first caller.
std::string defaultPrototype(const VNRootBD& model, const std::string& function) {
  const std::u16string name = vn::utf8ToUtf16(function);
  const VNBlock* block = model.findFunctionBlock(name);
  if (!block) {
    const std::vector<VNBlock*> users = model.blocksWithFunction(name);
    if (users.empty()) return {};
    block = users.front();
  }
  std::vector<qvArray> answer;
  vnsvFEVAL(kDefaultPrototype, 1, answer,
            {qvArray::scalar(block->getHandle()), qvArray::logical(false)});
  return answer.front().toUtf8();
}

// The step function's prototype: the first output function's code function text, when it is a
// prototype that parses (one that does not is the validation's to report).
std::optional<vn::prototype::Prototype> stepPrototype(const VNRootBD& model) {
  const vn::mi::Handle* mapping = cppMapping(model);
  const std::vector<const vn::mi::Handle*> outputs =
      mapping ? objects(*mapping, "OutputFunctionMappings") : std::vector<const vn::mi::Handle*>();
  const std::optional<std::string> code =
      outputs.empty() ? std::nullopt : text(*outputs.front(), "Prototype");
  if (!code || code->find('(') == std::string::npos) return std::nullopt;
  try {
    return vn::prototype::parse(*code);
  } catch (const vn::IException&) {
    return std::nullopt;
  }
}

// One item, naming the port, for each argument of the step prototype that names a root port
// `refused` refuses.
template <class Refused>
std::optional<vn::Diagnostic> stepArgumentsRefused(const VNRootBD* model, const char* key,
                                                   Refused refused) {
  const std::optional<vn::prototype::Prototype> step = model ? stepPrototype(*model) : std::nullopt;
  if (!step) return std::nullopt;
  vn::Diagnostic found;
  for (const vn::prototype::Argument& argument : step->arguments) {
    const VNBlock* port = nullptr;
    try {
      port = &vn::prototype::resolvePort(*model, argument.name, step->text);
    } catch (const vn::IException&) {
      continue;  // names no port: the validation's to report
    }
    if (refused(*model, *port))
      found.append(vn::Diagnostic::create(
          "vantor:codegen", key,
          {vn::utf16ToUtf8(port->getFormattedPath()), argument.name, step->text}));
  }
  if (found.empty()) return std::nullopt;
  return found;
}

}  // namespace

std::string MappingServicesUtil::getModelRefFcnPrototype(const VNCompBD& compiled,
                                                         std::u16string_view modelName,
                                                         const std::string& functionName,
                                                         bool& mapped) {
  for (const VNRootBD* model : compiled.getHierarchy()) {
    if (model->getName() != modelName) continue;
    std::string prototype = mappedPrototype(*model, functionName);
    if (prototype.empty()) return defaultPrototype(*model, functionName);
    mapped = true;
    return prototype;
  }
  return {};
}

std::optional<vn::Diagnostic> MappingServicesUtil::modelValidateCanonicalInputsAccessedByCAPI(
    const VNRootBD* model) {
  return stepArgumentsRefused(
      model, "CAPIInportInStepPrototype", [](const VNRootBD& owner, const VNBlock& port) {
        return port.getType() == VN_BLOCK_INPORT && owner.getBoolSetting("CAPIRootInports");
      });
}

std::optional<vn::Diagnostic> MappingServicesUtil::modelValidateMessageCanonicalInputsAndOutputs(
    const VNRootBD* model) {
  return stepArgumentsRefused(
      model, "MessagePortInStepPrototype",
      [](const VNRootBD&, const VNBlock& port) { return port.isDDSPort(); });
}
