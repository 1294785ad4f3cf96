// Reader and writer paths of the DDS ports of a model mapping.
#include <vantor/model.hpp>

#include "calls/DDSCalls.hpp"
#include "mapping/DDSMessage.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp {

template <class P>
void DDSUtils::updateDDSMapping(VNRootBD* diagram, const std::vector<BlockMapping*>& mappings,
                                bool isInport) {
  if (!diagram) return;
  for (BlockMapping* entry : mappings) {
    const auto* port = dynamic_cast<const P*>(entry);
    if (!port) continue;
    // A share keeps the message alive even if the script function replaces it meanwhile.
    const std::shared_ptr<MessageCustomization> held = port->getCustomization();
    auto* dds = dynamic_cast<DDSMessage*>(held.get());
    // A port given by its XML tag keeps it.
    if (!dds || dds->getMode() != DDSConfigurationMode_TopicAndQoS) continue;
    dds->setReaderWriterPath(DDSCalls::readerWriterPath(diagram->getName(), port->getBlockName(),
                                                        dds->getTopic(), dds->getReaderWriterQOS(),
                                                        isInport));
  }
}

// The template body is in this source file, so other files can link only against these two
// instantiations. A further mapping type needs its own line here.
template void DDSUtils::updateDDSMapping<MessagePortMapping<Inport>>(
    VNRootBD*, const std::vector<BlockMapping*>&, bool);
template void DDSUtils::updateDDSMapping<MessagePortMapping<Outport>>(
    VNRootBD*, const std::vector<BlockMapping*>&, bool);

}  // namespace codemapping_cpp
