#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vantor/blockmapping.hpp>
#include <vantor/model.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/DDSMessage.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PosixMessage.hpp"

namespace codemapping_cpp::testing {

inline VNBlockSpec portSpec(std::int32_t type, std::u16string name, int number) {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = std::move(name);
  spec.portNumber = number;
  return spec;
}

using vantor_test::raisedId;

// The model "demo" with root ports In1 and Out1 and its C++ mapping. Message-port mappings are
// attached as the model mapping's registry attaches them: parent, block, host registration.
class PortFixture : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    in = &model->addBlock(portSpec(VN_BLOCK_INPORT, u"In1", 1));
    out = &model->addBlock(portSpec(VN_BLOCK_OUTPORT, u"Out1", 1));
    model->setDirty(false);
  }

  // The model's per-block table owns the mapping from now on.
  template <class P = Inport>
  MessagePortMapping<P>& attach(VNBlock& block) {
    auto* port = new MessagePortMapping<P>();
    port->setParentMapping(mapping);
    port->setBlock(&block);
    BlockToTargetMapInfo::addMapping(&block, port);
    return *port;
  }

  static PosixMessage* posixOf(const BlockMapping& port) {
    return dynamic_cast<PosixMessage*>(customizationOf(port));
  }
  static DDSMessage* ddsOf(const BlockMapping& port) {
    return dynamic_cast<DDSMessage*>(customizationOf(port));
  }
  static MessageCustomization* customizationOf(const BlockMapping& port) {
    if (const auto* in = dynamic_cast<const MessagePortMapping<Inport>*>(&port))
      return in->getCustomization().get();
    return dynamic_cast<const MessagePortMapping<Outport>&>(port).getCustomization().get();
  }

  VNBlock* in = nullptr;
  VNBlock* out = nullptr;
};

}  // namespace codemapping_cpp::testing
