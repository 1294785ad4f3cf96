// The model mapping's contribution to the model's structural checksum.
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

template <class List>
void addEntries(const List& list, const VNCompBD& compiled, vnChecksumInfoRec& record) {
  for (const auto* entry : list) entry->AddToMdlStructuralChecksum(compiled, record);
}

template <class P>
void offerCustomizations(const MappingList<BlockMapping>& ports, std::vector<std::string>& texts) {
  for (const BlockMapping* entry : ports) {
    const auto* port = dynamic_cast<const P*>(entry);
    if (port && port->getCustomization())
      texts.push_back(port->getCustomization()->getChecksumStr());
  }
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
  for (const BlockMapping* entry : fcnCallInports_)
    if (const auto* caller = dynamic_cast<const BlockFcnMapping*>(entry))
      caller->AddToMdlStructuralChecksum(compiled, record);
  DDSUtils::AddToMdlStructuralChecksum(compiled, record);
  std::vector<std::string> offered;
  offerCustomizations<MessagePortMapping<Inport>>(inports_, offered);
  offerCustomizations<MessagePortMapping<Outport>>(outports_, offered);
  return offered;
}

}  // namespace codemapping_cpp
