#include "legacy/StepPrototypeUpkeep.hpp"

#include <memory>
#include <optional>

#include <vantor/codespecifications.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/StepFunctionPrototype.hpp"
#include "validation/CppValidation.hpp"

namespace codemapping_cpp {

namespace {

bool isPrototype(const std::string& text) { return text.find_first_of("=()") != std::string::npos; }

// The step mapping, once the cache knows the model; null when the output list is empty.
PeriodicFunctionMapping* stepMappingOf(CppModelMapping& mapping) {
  mapping.getCachedArgSpecs().setRootBd(mapping.getModel());
  CppModelMapping::PeriodicList& outputs = mapping.getOutputFcnsVecMutable();
  return outputs.empty() ? nullptr : outputs.front();
}

std::string codeTextOf(const PeriodicFunctionMapping& step) {
  return vn::utf16ToUtf8(step.getCodeFunctionName());
}

// The cache of a prototype's arguments, built aside: the mapping's cache stays as it was when
// the host's argument queries raise.
CachedArgSpecs stepArguments(const CppModelMapping& mapping, const std::string& prototype) {
  CachedArgSpecs rebuilt;
  rebuilt.setRootBd(mapping.getModel());
  rebuilt.PopulateStepArgSpecData(prototype);
  return rebuilt;
}

// The cache of the root ports, or an empty one for a model without any: no argument of an
// earlier prototype may survive.
void cacheRootPorts(CppModelMapping& mapping) {
  CachedArgSpecs& cache = mapping.getCachedArgSpecs();
  if (mapping.getInportVecMutable().empty() && mapping.getOutportVecMutable().empty()) {
    cache.clear();
    return;
  }
  cache.PopulateArgSpecData("");
}

bool isCurrent(CppModelMapping& mapping, const PeriodicFunctionMapping& step,
               const std::string& text) {
  const StepFunctionPrototype* prototype = step.getMappedTo();
  return prototype && prototype->getPrototype() == text && !mapping.getCachedArgSpecs().isEmpty();
}

// The edit of the prototype the action asks for; false when the host's edit answered no text.
bool editedPrototype(const CppModelMapping& mapping, const VNBlock& port, const std::string& action,
                     const std::string& prototype, std::u16string& edited) {
  const std::string path = vn::utf16ToUtf8(port.getFullPath());
  if (action == "add") return MappingUtils::addPortToStepFunctionMapping(prototype, path, edited);
  if (action == "remove")
    return MappingUtils::removePortFromStepFunctionMapping(prototype, path, edited);
  return MappingUtils::updateStepFunctionMapping(mapping.getModel()->getHandle(), prototype,
                                                 edited);
}

void raiseIfAny(const std::optional<vn::Diagnostic>& diagnostic) {
  if (diagnostic) vnsvThrowIExceptionFromDiagnostic(*diagnostic);
}

}  // namespace

void StepPrototypeUpkeep::populateFPCData(CppModelMapping& mapping) {
  PeriodicFunctionMapping* step = stepMappingOf(mapping);
  if (!step) return;
  const std::string text = codeTextOf(*step);
  if (isCurrent(mapping, *step, text)) return;
  if (!isPrototype(text)) {
    step->setMappedTo(nullptr);
    cacheRootPorts(mapping);
    return;
  }
  auto prototype = std::make_unique<StepFunctionPrototype>(text, mapping.getModel());
  mapping.getCachedArgSpecs() = stepArguments(mapping, text);
  step->setMappedTo(prototype.release());
}

void StepPrototypeUpkeep::populateArgSpecData(CppModelMapping& mapping) {
  PeriodicFunctionMapping* step = stepMappingOf(mapping);
  if (step && !step->getMappedTo())
    step->setMappedTo(std::make_unique<StepFunctionPrototype>("", mapping.getModel()).release());
  cacheRootPorts(mapping);
}

void StepPrototypeUpkeep::updateFPCMapping(CppModelMapping& mapping, VNBlock* port,
                                           const std::string& action) {
  if (!port) return;
  PeriodicFunctionMapping* step = stepMappingOf(mapping);
  if (!step || !mapping.getModel()) return;
  const std::string text = codeTextOf(*step);
  if (!isPrototype(text)) return;
  std::u16string edited;
  if (!editedPrototype(mapping, *port, action, text, edited)) return;
  // The cache first: a prototype whose arguments cannot be read is not taken.
  mapping.getCachedArgSpecs() = stepArguments(mapping, vn::utf16ToUtf8(edited));
  step->setCodeFunctionName(edited);
}

void StepPrototypeUpkeep::validateFPC(CppModelMapping& mapping, const std::string& mode) {
  VNRootBD* model = mapping.getModel();
  CppValidation::runValidation(model, mode);
  if (mapping.getOutputFcnsVecMutable().empty() || mode != "codegen") return;
  raiseIfAny(MappingServicesUtil::modelValidateCanonicalInputsAccessedByCAPI(model));
  raiseIfAny(MappingServicesUtil::modelValidateMessageCanonicalInputsAndOutputs(model));
}

}  // namespace codemapping_cpp
