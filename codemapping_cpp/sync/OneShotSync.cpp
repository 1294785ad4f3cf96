// The one-shot entries (initialize, terminate) and the reset entries.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "sync/MappingServices.hpp"

namespace codemapping_cpp::MappingServices {

namespace {

// Lists a one-shot entry just made, mapped for the task `tid`, then announces it.
template <class F, class M>
void listAnnounced(M* mapping, F* entry, int tid) {
  std::unique_ptr<F> made(entry);
  const std::u16string name = made->getVantorEntryPointFunctionName();
  made->setParentMapping(mapping);
  made->map(false, tid);
  mapping->getInitializationFcnsVecMutable().append(std::move(made));
  MappingUtils::fireEvent(mapping, M::EPFMappingEntityAddedMsg, name, true, nullptr);
}

struct ResetEvent {
  std::u16string name;
  int tid = 0;
};

// The reset events of the compiled model, in TID order.
std::vector<ResetEvent> resetEventsOf(const VNCompBD& compiled) {
  std::vector<ResetEvent> events;
  const auto& registry = compiled.getCompileService().rateRegistry();
  const auto rates = static_cast<int>(VnAutosarClient::getNumTs(compiled));
  for (int tid = 0; tid < rates; ++tid) {
    const auto* rate = vnexec::vnstor::util::getRateFromRateIdx(registry, tid);
    if (!VnAutosarClient::isResetEvent(rate)) continue;
    const auto& event = static_cast<const vnexec::sto::rate::ModelWideEventRate&>(*rate);
    events.push_back({event.identifier(), tid});
  }
  return events;
}

// The reset entries by name; of two of one name, the later in list order.
template <class F>
std::map<std::u16string, F*> resetsByName(const OwningList<F>& resets) {
  std::map<std::u16string, F*> byName;
  for (F* entry : resets) byName.insert_or_assign(entry->getVantorEntryPointFunctionName(), entry);
  return byName;
}

// A new reset entry for an event, mapped for its TID.
template <class F, class M>
std::unique_ptr<F> makeReset(M* mapping, const ResetEvent& event) {
  const std::string name = vn::utf16ToUtf8(event.name);
  std::unique_ptr<F> made(mapping->createResetFunctionMapping(name));
  made->setParentMapping(mapping);
  made->map(false, event.tid);
  made->setName(name);
  return made;
}

// Whether the pass would make an entry or change the number of entries.
template <class F>
bool resetsWouldChange(const OwningList<F>& resets, const std::vector<ResetEvent>& events) {
  const std::map<std::u16string, F*> byName = resetsByName(resets);
  for (const ResetEvent& event : events)
    if (!byName.contains(event.name)) return true;
  return events.size() != resets.size();
}

}  // namespace

template <class F, class M>
void createInitializeFunctionIfMissing(M* mapping) {
  bool created = false;
  F* entry = mapping->findOrMakeInitializeFunctionMapping(created);
  if (created) listAnnounced(mapping, entry, 0);
}

template <class F, class M>
void populateTerminateFunction(M* mapping, int tid) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!model) return;
  if (!VNRootBDAPI::getIncludeMdlTerminateFcn(*model)) {
    if (!mapping->getTerminateFcnsVecMutable().empty()) mapping->clearTerminateFcns();
    return;
  }
  if (tid < 0) return;
  bool created = false;
  F* entry = mapping->findOrMakeTerminateFunctionMapping(created);
  if (created) listAnnounced(mapping, entry, tid);
}

template <class F, class M>
bool resetFunctionHelper(M* mapping, bool detectOnly) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  // Reset events are known only to a current compiled form: without one nothing changes.
  const VNCompBD* compiled = model ? model->getCompBd() : nullptr;
  if (!compiled) return false;
  OwningList<F>& resets = mapping->getResetFcnsVecMutable();
  const std::vector<ResetEvent> events = resetEventsOf(*compiled);
  if (detectOnly) return resetsWouldChange(resets, events);
  std::map<std::u16string, F*> byName = resetsByName(resets);
  std::vector<F*> kept;
  // What the pass makes is its own until the list takes it: a raise destroys only that.
  std::vector<std::unique_ptr<F>> made;
  for (const ResetEvent& event : events) {
    F*& entry = byName[event.name];
    if (!entry) entry = made.emplace_back(makeReset<F>(mapping, event)).get();
    kept.push_back(entry);
  }
  const std::size_t before = resets.size();
  // What is not kept, the earlier of two entries of one name included, is destroyed.
  resets.rebuild(kept, Dropped::Destroyed);
  for (std::unique_ptr<F>& entry : made) static_cast<void>(entry.release());  // the list's now
  return !made.empty() || resets.size() != before;
}

template void createInitializeFunctionIfMissing<EntryPointMapping, CppModelMapping>(
    CppModelMapping*);
template void populateTerminateFunction<EntryPointMapping, CppModelMapping>(CppModelMapping*, int);
template bool resetFunctionHelper<EntryPointMapping, CppModelMapping>(CppModelMapping*, bool);

}  // namespace codemapping_cpp::MappingServices
