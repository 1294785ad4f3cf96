// The model mapping's contribution to the model's structural checksum.
#include <cstddef>
#include <string>
#include <vector>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>

#include "mapping/BlockFcnMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MessageCustomization.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

// Visits the entries in list order, each fetched from memory a few entries ahead: the entries
// lie wherever they were made, and a visit that waited for each in turn would spend most of
// its time waiting.
template <class T, class Visit>
void visitAhead(const MappingList<T>& list, Visit visit) {
  constexpr std::size_t kAhead = 16;
  const std::vector<T*> entries = list.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kAhead < entries.size()) __builtin_prefetch(entries[i + kAhead]);
    visit(*entries[i]);
  }
}

template <class List>
void addEntries(const List& list, const VNCompBD& compiled, vnChecksumInfoRec& record) {
  visitAhead(list, [&](const auto& entry) { entry.AddToMdlStructuralChecksum(compiled, record); });
}

template <class P>
void offerCustomizations(const MappingList<BlockMapping>& ports, std::vector<std::string>& texts) {
  texts.reserve(texts.size() + ports.size());
  visitAhead(ports, [&](const BlockMapping& entry) {
    const auto* port = dynamic_cast<const P*>(&entry);
    if (port && port->getCustomization())
      texts.push_back(port->getCustomization()->getChecksumStr());
  });
}

}  // namespace

std::vector<std::string> CppModelMapping::AddToMdlStructuralChecksum(
    const VNCompBD& compiled, vnChecksumInfoRec& record) const {
  if (classReference_) classReference_->AddToMdlStructuralChecksum(compiled, record);
  addEntries(oneShotFcns_, compiled, record);
  addEntries(outputFcns_, compiled, record);
  addEntries(updateFcns_, compiled, record);
  addEntries(resetFcns_, compiled, record);
  addEntries(vantorFcns_, compiled, record);
  visitAhead(fcnCallInports_, [&](const BlockMapping& entry) {
    if (const auto* caller = dynamic_cast<const BlockFcnMapping*>(&entry))
      caller->AddToMdlStructuralChecksum(compiled, record);
  });
  DDSUtils::AddToMdlStructuralChecksum(compiled, record);
  std::vector<std::string> offered;
  offerCustomizations<MessagePortMapping<Inport>>(inports_, offered);
  offerCustomizations<MessagePortMapping<Outport>>(outports_, offered);
  return offered;
}

}  // namespace codemapping_cpp
