// The model mapping's entry-point collections: create-or-get of the one-shot entry points and
// small queries on the lists.
#include <algorithm>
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

// Lists are searched front to back; the first entry of that name wins.
template <class M>
typename std::vector<M*>::const_iterator findByName(const std::vector<M*>& list,
                                                    const std::u16string& name) {
  return std::ranges::find_if(
      list, [&name](const M* entry) { return entry->getVantorEntryPointFunctionName() == name; });
}

template <class M>
std::vector<M*> firstNamed(const std::vector<M*>& list, const std::u16string& name) {
  const auto found = findByName(list, name);
  return found == list.end() ? std::vector<M*>{} : std::vector<M*>{*found};
}

}  // namespace

EntryPointMapping* CppModelMapping::createOrGetInitializeFunctionMapping(bool& created) {
  const auto found = findByName(oneShotFcns_, kInitialize);
  if (found != oneShotFcns_.end()) return *found;
  EntryPointMapping* made = CppModelMappingFactory().makeInitializeFcn(this);
  created = true;
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, kInitialize, false, nullptr);
  return made;
}

EntryPointMapping* CppModelMapping::createOrGetTerminateFunctionMapping(bool& created) {
  const auto found = findByName(oneShotFcns_, kTerminate);
  if (found != oneShotFcns_.end()) return *found;
  EntryPointMapping* made = CppModelMappingFactory().makeTerminateFcn(this);
  created = true;
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, kTerminate, false, nullptr);
  return made;
}

PeriodicFunctionMapping* CppModelMapping::createPeriodicFunctionMapping(int kind, int taskNumber,
                                                                        bool noSuffix,
                                                                        bool inherit) {
  const CppModelMappingFactory factory;
  switch (kind) {
    case 0:
      return factory.makeStepFcn(this, taskNumber, noSuffix, inherit);
    case 1:
      return factory.makeOutputFcn(this, taskNumber, noSuffix, inherit);
    case 2:
      return factory.makeUpdateFcn(this, taskNumber, noSuffix);
    default:
      return nullptr;
  }
}

EntryPointMapping* CppModelMapping::createResetFunctionMapping(const std::string& name) {
  return CppModelMappingFactory().makeResetFcn(this, name);
}

VantorFunctionMapping* CppModelMapping::createOrGetFunctionMappingFromBlock(const VNBlock* block) {
  const auto found =
      findByName(vantorFcns_, vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block)));
  if (found != vantorFcns_.end()) return *found;
  return CppModelMappingFactory().makeVantorFunction(this, block);
}

void CppModelMapping::addOutputFunctionMapping() {
  const VNRootBD* model = getModel();
  const std::u16string name =
      model && VNRootBDAPI::getGXLCombineOutputUpdateFcns(*model) ? u"Step" : u"Output";
  auto made = std::make_unique<PeriodicFunctionMapping>(name);
  made->setParentMapping(this);
  made->setOffset(0.0);
  outputFcns_.push_back(made.get());
  made.release();  // the output list's now
  MappingUtils::fireEvent(this, EPFMappingEntityAddedMsg, name, false, nullptr);
}

void CppModelMapping::clearTerminateFcns() {
  const auto found = findByName(oneShotFcns_, kTerminate);
  if (found == oneShotFcns_.end()) return;
  EntryPointMapping* terminate = *found;
  oneShotFcns_.erase(found);
  // No longer in a list: the scripting side decides when it goes.
  vn::mi::releaseToM(terminate);
  MappingUtils::fireEvent(this, EPFMappingEntityDeletedMsg, kTerminate, false, nullptr);
}

CppModelMapping::EntryPointList CppModelMapping::getInitFcnsVec() const {
  return firstNamed(oneShotFcns_, kInitialize);
}

CppModelMapping::EntryPointList CppModelMapping::getTerminateFcnsVec() const {
  return firstNamed(oneShotFcns_, kTerminate);
}

bool CppModelMapping::isStepFcnPrototypePresent() const {
  if (outputFcns_.empty()) return false;
  const std::string text = vn::utf16ToUtf8(outputFcns_.front()->getCodeFunctionName());
  return text.find_first_of("=()") != std::string::npos;
}

}  // namespace codemapping_cpp
