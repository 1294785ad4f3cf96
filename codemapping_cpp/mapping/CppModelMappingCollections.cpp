// The model mapping's entry-point collections: create-or-get of the one-shot entry points and
// small queries on the lists.
#include <memory>

#include <vantor/functions.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

// These two names are the keys for looking up the one-shot list. CppModelMappingFactory spells the
// same names when it makes the entries, so both places must change together. If they differed, an
// entry made here would not be found again and another would be made in its place.
constexpr const char16_t* kInitialize = u"Initialize";
constexpr const char16_t* kTerminate = u"Terminate";

template <class M>
std::vector<M*> firstNamed(const OwningList<M>& list, const std::u16string& name) {
  M* found = list.findByName(name);
  return found ? std::vector<M*>{found} : std::vector<M*>{};
}

// The first entry of that name, else a new one that is not listed yet.
template <class Make>
EntryPointMapping* findOrMake(const CppModelMapping::EntryPointList& list, const char16_t* name,
                              bool& created, const Make& make) {
  // When the entry is found, `created` is left as it was, so the caller has to set it to false
  // beforehand.
  if (EntryPointMapping* found = list.findByName(name)) return found;
  created = true;
  return make();
}

// The same, a new entry announced by "EPFMappingEntityAdded".
template <class FindOrMake>
EntryPointMapping* announcedIfMade(CppModelMapping& mapping, const char16_t* name, bool& created,
                                   const FindOrMake& findOrMakeEntry) {
  // A local flag is used because the caller's `created` may already be true from an earlier call;
  // testing that one would announce an entry that existed before.
  bool made = false;
  EntryPointMapping* entry = findOrMakeEntry(made);
  if (!made) return entry;
  created = true;
  // Listeners run before the new entry is in the list, so one that looks there by this name does
  // not find it yet. Listing it remains the caller's task.
  MappingUtils::fireEvent(&mapping, CppModelMapping::EPFMappingEntityAddedMsg, name, false,
                          nullptr);
  return entry;
}

}  // namespace

// A new entry is returned unlisted and without an event. Calling this twice without listing the
// first result therefore makes two entries.
EntryPointMapping* CppModelMapping::findOrMakeInitializeFunctionMapping(bool& created) {
  return findOrMake(oneShotFcns_, kInitialize, created,
                    [this] { return CppModelMappingFactory().makeInitializeFcn(this); });
}

EntryPointMapping* CppModelMapping::findOrMakeTerminateFunctionMapping(bool& created) {
  return findOrMake(oneShotFcns_, kTerminate, created,
                    [this] { return CppModelMappingFactory().makeTerminateFcn(this); });
}

EntryPointMapping* CppModelMapping::createOrGetInitializeFunctionMapping(bool& created) {
  return announcedIfMade(*this, kInitialize, created,
                         [this](bool& made) { return findOrMakeInitializeFunctionMapping(made); });
}

EntryPointMapping* CppModelMapping::createOrGetTerminateFunctionMapping(bool& created) {
  return announcedIfMade(*this, kTerminate, created,
                         [this](bool& made) { return findOrMakeTerminateFunctionMapping(made); });
}

PeriodicFunctionMapping* CppModelMapping::createPeriodicFunctionMapping(int kind, int taskNumber,
                                                                        bool noSuffix,
                                                                        bool inherit) {
  // Inheriting needs one unambiguous source: with two output functions listed, or none, null is
  // passed and no text is inherited from an output function.
  const PeriodicFunctionMapping* onlyOutput =
      outputFcns_.size() == 1 ? outputFcns_.front() : nullptr;
  return createPeriodicFunctionMapping(kind, taskNumber, noSuffix, inherit, onlyOutput);
}

PeriodicFunctionMapping* CppModelMapping::createPeriodicFunctionMapping(
    int kind, int taskNumber, bool noSuffix, bool inherit,
    const PeriodicFunctionMapping* onlyOutput) {
  return CppModelMappingFactory().makePeriodicFcnOfKind(this, kind, taskNumber, noSuffix, inherit,
                                                        onlyOutput);
}

// No lookup by name takes place here, unlike for Initialize and Terminate: two calls with the same
// name give two separate mappings.
EntryPointMapping* CppModelMapping::createResetFunctionMapping(const std::string& name) {
  return CppModelMappingFactory().makeResetFcn(this, name);
}

// The function name is the key, so two blocks that define the same function name share the listed
// mapping. A new mapping is not listed here, and making it runs a host script that can raise.
VantorFunctionMapping* CppModelMapping::createOrGetFunctionMappingFromBlock(const VNBlock* block) {
  if (VantorFunctionMapping* found =
          vantorFcns_.findByName(vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block))))
    return found;
  return CppModelMappingFactory().makeVantorFunction(this, block);
}

void CppModelMapping::addOutputFunctionMapping() {
  const VNRootBD* model = getModel();
  // Without a model the name falls back to "Output"; "Step" needs a model that combines its output
  // and update functions.
  const std::u16string name =
      model && VNRootBDAPI::getGXLCombineOutputUpdateFcns(*model) ? u"Step" : u"Output";
  auto made = std::make_unique<PeriodicFunctionMapping>(name);
  made->setOffset(0.0);
  // Appended before the event, so listeners already find the function in the list. The event uses
  // `name`, since `made` is empty after the move.
  outputFcns_.append(std::move(made));
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, false, nullptr);
}

void CppModelMapping::clearTerminateFcns() {
  EntryPointMapping* terminate = oneShotFcns_.findByName(kTerminate);
  if (!terminate) return;
  // Announced while it still exists; then, unless a listener gave it an owner, the scripting
  // side decides when it goes.
  std::unique_ptr<EntryPointMapping> taken = oneShotFcns_.takeOut(terminate);
  MappingUtils::fireEvent(this, EPFMappingEntityDeletedMsg, kTerminate, false, nullptr);
  // Both branches let go of the pointer without deleting it. If a listener gave the entry an
  // owner, deleting it here or handing it to the scripting side would conflict with that owner.
  if (taken->owner() == vn::mi::Owner::None)
    vn::mi::releaseToM(taken.release());
  else
    static_cast<void>(taken.release());
}

std::vector<EntryPointMapping*> CppModelMapping::getInitFcnsVec() const {
  return firstNamed(oneShotFcns_, kInitialize);
}

std::vector<EntryPointMapping*> CppModelMapping::getTerminateFcnsVec() const {
  return firstNamed(oneShotFcns_, kTerminate);
}

// Looks at the code text of the first output function and takes any of "=", "(" or ")" as the sign
// of a full prototype: "y = f(u)" gives true, a bare "model_step" gives false. The three signs are
// ASCII, so the conversion to UTF-8 cannot produce a false match.
bool CppModelMapping::isStepFcnPrototypePresent() const {
  if (outputFcns_.empty()) return false;
  const std::string text = vn::utf16ToUtf8(outputFcns_.front()->getCodeFunctionName());
  return text.find_first_of("=()") != std::string::npos;
}

}  // namespace codemapping_cpp
