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

constexpr const char16_t* kInitialize = u"Initialize";
constexpr const char16_t* kTerminate = u"Terminate";

template <class M>
std::vector<M*> firstNamed(const MappingList<M>& list, const std::u16string& name) {
  M* found = list.findByName(name);
  return found ? std::vector<M*>{found} : std::vector<M*>{};
}

}  // namespace

EntryPointMapping* CppModelMapping::findOrMakeInitializeFunctionMapping(bool& created) {
  if (EntryPointMapping* found = oneShotFcns_.findByName(kInitialize)) return found;
  created = true;
  return CppModelMappingFactory().makeInitializeFcn(this);
}

EntryPointMapping* CppModelMapping::createOrGetInitializeFunctionMapping(bool& created) {
  bool made = false;
  EntryPointMapping* entry = findOrMakeInitializeFunctionMapping(made);
  if (!made) return entry;
  created = true;
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, kInitialize, false, nullptr);
  return entry;
}

EntryPointMapping* CppModelMapping::createOrGetTerminateFunctionMapping(bool& created) {
  if (EntryPointMapping* found = oneShotFcns_.findByName(kTerminate)) return found;
  EntryPointMapping* made = CppModelMappingFactory().makeTerminateFcn(this);
  created = true;
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, kTerminate, false, nullptr);
  return made;
}

PeriodicFunctionMapping* CppModelMapping::createPeriodicFunctionMapping(int kind, int taskNumber,
                                                                        bool noSuffix,
                                                                        bool inherit) {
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

EntryPointMapping* CppModelMapping::createResetFunctionMapping(const std::string& name) {
  return CppModelMappingFactory().makeResetFcn(this, name);
}

VantorFunctionMapping* CppModelMapping::createOrGetFunctionMappingFromBlock(const VNBlock* block) {
  if (VantorFunctionMapping* found =
          vantorFcns_.findByName(vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block))))
    return found;
  return CppModelMappingFactory().makeVantorFunction(this, block);
}

void CppModelMapping::addOutputFunctionMapping() {
  const VNRootBD* model = getModel();
  const std::u16string name =
      model && VNRootBDAPI::getGXLCombineOutputUpdateFcns(*model) ? u"Step" : u"Output";
  auto made = std::make_unique<PeriodicFunctionMapping>(name);
  made->setOffset(0.0);
  outputFcns_.append(std::move(made));
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, false, nullptr);
}

void CppModelMapping::clearTerminateFcns() {
  // No longer in a list: the scripting side decides when it goes.
  EntryPointMapping* terminate = oneShotFcns_.findByName(kTerminate);
  if (!terminate) return;
  oneShotFcns_.release(terminate);
  MappingUtils::fireEvent(this, EPFMappingEntityDeletedMsg, kTerminate, false, nullptr);
}

std::vector<EntryPointMapping*> CppModelMapping::getInitFcnsVec() const {
  return firstNamed(oneShotFcns_, kInitialize);
}

std::vector<EntryPointMapping*> CppModelMapping::getTerminateFcnsVec() const {
  return firstNamed(oneShotFcns_, kTerminate);
}

bool CppModelMapping::isStepFcnPrototypePresent() const {
  if (outputFcns_.empty()) return false;
  const std::string text = vn::utf16ToUtf8(outputFcns_.front()->getCodeFunctionName());
  return text.find_first_of("=()") != std::string::npos;
}

}  // namespace codemapping_cpp
