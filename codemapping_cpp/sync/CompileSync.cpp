/*
 * Brings a model mapping in line with the compiled model. The full pass runs the terminate entry,
 * then the periodic and reset entries, then the message ports, and stops as soon as the mapping is
 * found deleted. Building C implementations is a separate pass that first collects the new ones
 * and hands them to the function mappings only at the end.
 */
#include "sync/CompileSync.hpp"

#include <string>
#include <utility>
#include <vector>

#include <vantor/codespecifications.hpp>
#include <vantor/functions.hpp>
#include <vantor/handle.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"
#include "sync/PeriodicSync.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kSynced = "CppModelMappingSynced";

// The first block, by identity, that defines or calls the mapping's function; null for none.
const VNBlock* firstBlockOf(const VantorFunctionMapping& function, const VNRootBD& model) {
  std::vector<VNBlock*> blocks;
  MappingServicesUtil::getBlocksAssociatedWithFunctionName(
      vn::utf16ToUtf8(function.getVantorEntryPointFunctionName()), &model, blocks);
  return blocks.empty() ? nullptr : blocks.front();
}

// The C implementations a pass built, until the mappings take them: those not taken go back to
// the model's registry, which deletes an implementation when its last referrer lets it go.
class BuiltImplementations {
 public:
  BuiltImplementations() = default;
  BuiltImplementations(const BuiltImplementations&) = delete;
  BuiltImplementations& operator=(const BuiltImplementations&) = delete;
  ~BuiltImplementations() {
    // Only implementations that were not handed out are left here. Attaching and releasing this
    // object makes it their last referrer for a moment, which lets the registry delete them.
    for (const auto& [function, built] : built_) {
      built->getCOSI().attach(this);
      built->getCOSI().release(this);
    }
  }

  void add(VantorFunctionMapping& function, GXL_CORE::CImplementation* built) {
    // A null result is not recorded, so a failed build leaves the mapping's present implementation
    // in place.
    if (built) built_.emplace_back(&function, built);
  }
  void handOut() {
    for (const auto& [function, built] : built_) function->setCImpl(built);
    // The mappings are the referrers now; emptying the list keeps the destructor from touching
    // these implementations.
    built_.clear();
  }

 private:
  std::vector<std::pair<VantorFunctionMapping*, GXL_CORE::CImplementation*>> built_;
};

// The mapping holds an implementation of this prototype from the model's registry already.
bool holdsImplementationOf(const VantorFunctionMapping& function, const std::string& prototype,
                           const VNRootBD& model) {
  const GXL_CORE::CImplementation* held = function.getCImpl();
  // An equal prototype text is not enough: an implementation owned by another model's registry
  // does not count and is built anew.
  return held && held->getPrototype() == prototype && model.getCImplementations().owns(held);
}

}  // namespace

void CompileSync::syncCompile(CppModelMapping& mapping) {
  // A step can end in the mapping's deletion, for example through a listener of a fired event, so
  // the weak reference is tested before each further use.
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  syncTerminateFunction(mapping);
  if (!alive) return;
  syncPeriodicAndResetFunctions(mapping);
  if (!alive) return;
  mapping.updateMsgMapping();
}

void CompileSync::syncTerminateFunction(CppModelMapping& mapping) {
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  MappingServices::populateTerminateFunction<EntryPointMapping>(&mapping, 0);
  if (alive) MappingUtils::fireEvent(&mapping, kSynced);
}

void CompileSync::syncPeriodicAndResetFunctions(CppModelMapping& mapping) {
  const VNRootBD* model = mapping.getModel();
  if (!model) return;
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  // The periodic entries are synchronised for a KVB target only, the reset entries for any target.
  if (VNRootBDAPI::getIsKVBTarget(*model)) PeriodicSync::syncPeriodicFunctions(mapping);
  if (alive) MappingServices::resetFunctionHelper<EntryPointMapping>(&mapping, false);
}

void CompileSync::populateCImplementations(CppModelMapping& mapping) {
  VNRootBD* model = mapping.getModel();
  if (!model) return;
  BuiltImplementations built;
  for (VantorFunctionMapping* function : mapping.getVnFcnsVecMutable()) {
    const FunctionPrototype* prototype = function->getMappedTo();
    if (!prototype) continue;
    const VNBlock* block = firstBlockOf(*function, *model);
    // `block` may be null here when nothing in the model defines or calls the function.
    if (!MappingServicesUtil::canBuildCImplementation(model, block)) continue;
    if (holdsImplementationOf(*function, prototype->getPrototype(), *model)) continue;
    built.add(*function, MappingServicesUtil::constructCImplFromPrototype(
                             model, block, prototype->getPrototype()));
  }
  // Existing implementations stay untouched until the loop is done; if it is left by an exception,
  // the destructor gives back what was built so far.
  built.handOut();
}

}  // namespace codemapping_cpp
