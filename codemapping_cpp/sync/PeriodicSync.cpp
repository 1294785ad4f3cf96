#include "sync/PeriodicSync.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "host/ScriptCalls.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kPrototypeForCodeGen =
    "tessal.mapping.internal.StepFunctionMapping.syncPrototypeForCppCodeGen";

using PeriodicList = CppModelMapping::PeriodicList;

// A step function from the legacy object, or one whose prototype has no arguments, takes its
// prototype afresh; a plain name or a prototype with arguments stays.
bool needsPrototypeRefresh(const PeriodicFunctionMapping& step) {
  if (step.isLegacyPrototype()) return true;
  const std::string text = vn::utf16ToUtf8(step.getCodeFunctionName());
  if (text.find_first_of("()") == std::string::npos) return false;
  std::int32_t count = 0;
  MappingUtils::getStepFunctionNumArgs(text, count);
  return count <= 0;
}

// Refreshes the step function's prototype and destroys it, announced, so that the step pass
// makes the step function anew; answers the prototype to carry over, empty when there is
// none.
std::u16string carryStepPrototype(CppModelMapping& mapping) {
  PeriodicList& outputs = mapping.getOutputFcnsVecMutable();
  PeriodicFunctionMapping* step = outputs.front();
  if (!step || !needsPrototypeRefresh(*step)) return {};
  const vn::mi::WeakRef<PeriodicFunctionMapping> refreshed(step);
  PeriodicSync::syncPrototypeForCompile(step);
  // A listener of the name's events may have taken it away.
  if (!refreshed || !outputs.contains(step)) return {};
  std::u16string carried = step->getCodeFunctionName();
  MappingServices::deleteEntryPointRecord(outputs.takeOut(step).release(), &mapping, true);
  return carried;
}

// Every output and update function goes, announced while they exist.
void dropAllPeriodicFunctions(CppModelMapping& mapping) {
  PeriodicList& outputs = mapping.getOutputFcnsVecMutable();
  PeriodicList& updates = mapping.getUpdateFcnsVecMutable();
  const std::uint64_t count = outputs.size();
  const bool combined = updates.empty();
  std::vector<std::unique_ptr<PeriodicFunctionMapping>> taken;
  for (PeriodicList* list : {&outputs, &updates})
    while (PeriodicFunctionMapping* last = list->back()) taken.push_back(list->takeOut(last));
  MappingServices::fireDeleteEventsForAllPeriodicFunctions(&mapping, count, combined);
  for (std::unique_ptr<PeriodicFunctionMapping>& function : taken)
    SyncSupport::destroyUnlessOwned(std::move(function));
}

}  // namespace

void PeriodicSync::syncPeriodicFunctions(CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  const VNCompBD* compiled = model ? model->getCompBd() : nullptr;
  if (!compiled) return;
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  const std::u16string carried = carryStepPrototype(mapping);
  if (!alive) return;
  if (compiled->compPersistData().hasNoPeriodicFunctions())
    dropAllPeriodicFunctions(mapping);
  else
    MappingServices::StepFunctionsHelper<PeriodicFunctionMapping>(&mapping, false);
  if (!alive || carried.empty()) return;
  if (PeriodicFunctionMapping* step = mapping.getOutputFcnsVecMutable().front())
    step->setCodeFunctionName(carried);
}

void PeriodicSync::syncPrototypeForCompile(PeriodicFunctionMapping* step) {
  const CppModelMapping* mapping = step ? step->getParentMapping() : nullptr;
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!model) return;
  const qvArray prototype =
      ScriptCalls::callForOne(kPrototypeForCodeGen, {qvArray::scalar(model->getHandle())});
  step->setCodeFunctionName(prototype.isText() ? ScriptCalls::wideTextResult(prototype) : u"");
}

}  // namespace codemapping_cpp
