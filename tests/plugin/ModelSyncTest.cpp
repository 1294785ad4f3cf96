// The whole-model pass at edit time: the root-port lists follow the root graph, the initialize
// entry is made sure of, and "CppModelMappingSynced" ends it.
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>

#include "SyncFixture.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

// Root ports of every kind, a block that maps nothing and ports below the root graph.
const std::string kPorts = modelText(R"(
    {"type": "Inport", "name": "In1", "port": 1},
    {"type": "Inport", "name": "Tick", "port": 2, "outputFunctionCall": true},
    {"type": "Outport", "name": "Out1", "port": 1},
    {"type": "Gain", "name": "Gain"},
    {"type": "SubSystem", "name": "Sub", "blocks": [
      {"type": "Inport", "name": "u", "port": 1}, {"type": "Outport", "name": "y", "port": 1}]},
    {"type": "Inport", "name": "In2", "port": 3},
    {"type": "Outport", "name": "Out2", "port": 2})");

class ModelSyncTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    load(kPorts);
  }

  // Attaches the block's mapping as the registry does, without listing it.
  BlockMapping* attached(const std::u16string& name) {
    return mapping->createOrGetBlockMapping(&block(name));
  }
  template <class P>
  static MessageCustomizationKind kindOf(const BlockMapping* port) {
    return dynamic_cast<const MessagePortMapping<P>&>(*port).getMessageCustomizationKind();
  }
  // Describes a block anew without telling the mappings, as a host that does not.
  void redescribe(const std::u16string& name, std::int32_t type, int port, bool functionCall) {
    VNBlockSpec spec = block(name).spec();
    spec.type = type;
    spec.portNumber = port;
    spec.outputFunctionCall = functionCall;
    model->redescribeBlock(block(name), spec);
  }
  std::vector<std::string> synced() const { return {onMapping("CppModelMappingSynced")}; }
};

TEST_F(ModelSyncTest, TheFirstSyncListsTheRootPortsInGraphOrderAndAnnouncesTheInitializeEntry) {
  bool listedWhenAnnounced = false;
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        listedWhenAnnounced =
                            mapping->getInitializationFcnsVecMutable().findByName(u"Initialize");
                      });
  mapping->sync();

  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), (std::vector<std::string>{"In1", "In2"}));
  EXPECT_EQ(blocksOf(mapping->getFcnCallsVecMutable()), std::vector<std::string>{"Tick"});
  EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()), (std::vector<std::string>{"Out1", "Out2"}));
  EXPECT_NE(dynamic_cast<BlockFcnMapping*>(mapping->getFcnCallsVecMutable().front()), nullptr);
  EXPECT_EQ(namesOf(mapping->getInitializationFcnsVecMutable()),
            (std::vector<std::string>{"Initialize", "Terminate"}));
  EXPECT_EQ(events, (std::vector<std::string>{onMapping("EPFMappingEntityAdded: Initialize"),
                                              onMapping("EPFMappingEntityAdded: Terminate"),
                                              onMapping("CppModelMappingSynced")}));
  EXPECT_TRUE(listedWhenAnnounced) << "an addition is announced once it is listed";
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 5u) << "nothing below the root graph";
}

TEST_F(ModelSyncTest, ASecondSyncCreatesAndDestroysNothing) {
  mapping->sync();
  const std::vector<BlockMapping*> inports = mapping->getInportVecMutable().entries();
  const std::vector<BlockMapping*> outports = mapping->getOutportVecMutable().entries();
  const std::vector<EntryPointMapping*> oneShots =
      mapping->getInitializationFcnsVecMutable().entries();
  events.clear();

  MappingUtils::runWholeModelPass(*mapping);

  EXPECT_EQ(events, synced());
  EXPECT_EQ(mapping->getInportVecMutable().entries(), inports);
  EXPECT_EQ(mapping->getOutportVecMutable().entries(), outports);
  EXPECT_EQ(mapping->getInitializationFcnsVecMutable().entries(), oneShots);
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 5u);
}

TEST_F(ModelSyncTest, TheListsFollowTheRootGraphWhateverOrderTheyHad) {
  BlockMapping* in2 = attached(u"In2");
  BlockMapping* in1 = attached(u"In1");
  mapping->getInportVecMutable().append(in2);
  mapping->getInportVecMutable().append(in1);
  mapping->getOutportVecMutable().append(attached(u"Out2"));
  mapping->sync();
  EXPECT_EQ(mapping->getInportVecMutable().entries(), (std::vector<BlockMapping*>{in1, in2}));
  EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()), (std::vector<std::string>{"Out1", "Out2"}));
}

// Defaults are for new mappings: one attached before, with a user's settings, keeps them.
TEST_F(ModelSyncTest, OnlyTheMappingsThePassMakesGetTheirDefaults) {
  auto& in1 = dynamic_cast<MessagePortMapping<Inport>&>(*attached(u"In1"));
  in1.setMessageCustomizationKind(MessageCustomizationKind_POSIX);
  mapping->sync();
  EXPECT_EQ(mapping->getInportVecMutable().front(), &in1);
  EXPECT_EQ(kindOf<Inport>(&in1), MessageCustomizationKind_POSIX);
  EXPECT_EQ(kindOf<Inport>(mapping->getInportVecMutable().back()), MessageCustomizationKind_DDS)
      << "the level of CppIOCustomization, 1, makes DDS the default";
}

// A port that changed kind without its mappings hearing of it gets a mapping of its new kind's
// class in the list of that kind; the mapping of its former kind goes.
TEST_F(ModelSyncTest, APortThatChangedKindGetsAMappingOfItsNewKind) {
  mapping->sync();
  const vn::mi::WeakRef<BlockMapping> formerIn1(mapping->getInportVecMutable().front());
  const vn::mi::WeakRef<BlockMapping> formerTick(mapping->getFcnCallsVecMutable().front());
  redescribe(u"In1", VN_BLOCK_INPORT, 1, true);
  redescribe(u"Tick", VN_BLOCK_INPORT, 2, false);
  events.clear();

  mapping->sync();

  EXPECT_FALSE(formerIn1);
  EXPECT_FALSE(formerTick);
  EXPECT_EQ(blocksOf(mapping->getFcnCallsVecMutable()), std::vector<std::string>{"In1"});
  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), (std::vector<std::string>{"Tick", "In2"}));
  EXPECT_NE(dynamic_cast<BlockFcnMapping*>(mapping->getFcnCallsVecMutable().front()), nullptr);
  EXPECT_NE(dynamic_cast<MessagePortMapping<Inport>*>(mapping->getInportVecMutable().front()),
            nullptr);
  EXPECT_EQ(events, synced());
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 5u);
}

// A mapping the pass does not keep leaves the list only: it stays with its block, so that a port
// that comes back has its settings again.
TEST_F(ModelSyncTest, AMappingNotKeptStaysWithItsBlock) {
  mapping->sync();
  auto* in2 = dynamic_cast<MessagePortMapping<Inport>*>(mapping->getInportVecMutable().back());
  in2->setMessageCustomizationKind(MessageCustomizationKind_POSIX);
  redescribe(u"In2", VN_BLOCK_GAIN, 0, false);
  mapping->sync();
  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), std::vector<std::string>{"In1"});
  EXPECT_EQ(
      model->getMappingManager().getActiveBlockMapping(&block(u"In2"), CppModelMapping::getKey()),
      in2);

  redescribe(u"In2", VN_BLOCK_INPORT, 3, false);
  mapping->sync();
  EXPECT_EQ(mapping->getInportVecMutable().back(), in2);
  EXPECT_EQ(kindOf<Inport>(in2), MessageCustomizationKind_POSIX);
}

// A mapping attached to no block has no block to stay with: the scripting side gets it, and
// with no script value referring to it, it goes.
TEST_F(ModelSyncTest, AnEntryAttachedToNoBlockIsReleased) {
  for (const bool first : {true, false}) {  // ahead of the ports, and after them in order
    SCOPED_TRACE(first);
    auto* loose = new MessagePortMapping<Outport>();
    mapping->getOutportVecMutable().append(loose);
    const vn::mi::WeakRef<BlockMapping> watched(loose);
    mapping->sync();
    EXPECT_FALSE(watched);
    EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()),
              (std::vector<std::string>{"Out1", "Out2"}));
  }
}

TEST_F(ModelSyncTest, AModelOfAnotherTargetIsLeftAlone) {
  model->setSetting("KVBTarget", false);
  auto legacy = UDInterface::create(UDInterface::kDefaultClass);
  UDInterface* object = legacy.get();
  model->setGXLCPPFcnClass(legacy.release());
  mapping->sync();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(mapping->getInportVecMutable().empty());
  EXPECT_TRUE(mapping->getInitializationFcnsVecMutable().empty());
  EXPECT_EQ(model->getGXLCPPFcnClass(), object);

  CppModelMapping detached;  // no model at all
  detached.sync();
  EXPECT_TRUE(events.empty());
}

// A list that held nothing takes each mapping as the pass keeps it; a raise part-way leaves it
// empty again, as it was.
TEST_F(ModelSyncTest, ARaiseDuringTheFirstSyncLeavesTheListsAsTheyWere) {
  BlockMapping* claimed = attached(u"In2");
  CppModelMapping other;
  other.getInportVecMutable().append(claimed);  // its parent now, which lists it
  EXPECT_EQ(vantor_test::raisedId([&] { mapping->sync(); }),
            "tessaldictionary:mapping:ParentFixedByList");
  EXPECT_TRUE(mapping->getInportVecMutable().empty());
  EXPECT_EQ(other.getInportVecMutable().entries(), std::vector<BlockMapping*>{claimed});
  other.getInportVecMutable().release(claimed);
}

// Listeners may change the mapping while the pass announces: they run with the lists as they
// stand between steps, and a listener that deletes the mapping ends the pass.
TEST_F(ModelSyncTest, ListenersMayChangeTheMappingWhileItSyncs) {
  int heard = 0;
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        if (++heard > 1) return;
                        mapping->unmap();  // the initialize entry goes: the next pass makes one
                        mapping->sync();
                      });
  mapping->sync();
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), (std::vector<std::string>{"In1", "In2"}));
  EXPECT_EQ(namesOf(mapping->getInitializationFcnsVecMutable()),
            (std::vector<std::string>{"Initialize", "Terminate"}));
  // The inner pass runs inside the outer one's announcement, which the recorder hears last.
  EXPECT_EQ(events, (std::vector<std::string>{onMapping("EPFMappingEntityAdded: Initialize"),
                                              onMapping("EPFMappingEntityAdded: Terminate"),
                                              onMapping("CppModelMappingSynced"),
                                              onMapping("EPFMappingEntityAdded: Initialize"),
                                              onMapping("CppModelMappingSynced")}));

  // The function blocks and callers that the pass met on its walk stand for the model only
  // while its blocks stay as they were: a listener removes one before the function pass.
  load(modelText(R"({"type": "SubSystem", "name": "Adder", "isVantorFunction": true,
                     "functionName": "add"},
                    {"type": "FunctionCaller", "name": "CallSub", "functionName": "sub"})"));
  heard = 0;
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        if (++heard == 1) mapping->unmap();  // announced again after the walk
                        if (heard == 2) model->removeBlock(block(u"Adder"));
                      });
  mapping->sync();
  EXPECT_EQ(heard, 3) << "the terminate entry is announced last";
  EXPECT_EQ(namesOf(mapping->getVnFcnsVecMutable()), std::vector<std::string>{"sub"});

  std::unique_ptr<VNRootBD> other = vn::loadModelText(kPorts, "other.json");
  auto& doomed = other->getMappingManager().createModelMapping(CppModelMapping::getKey());
  vn::mi::addListener(doomed, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        other->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
                      });
  events.clear();
  doomed.sync();
  EXPECT_EQ(other->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()), nullptr);
  EXPECT_EQ(other->getMappingManager().blockMappingCount(), 0u) << "the pass ended with it";
  EXPECT_TRUE(events.empty());
}

// The root ports that the walk noted stand for the model only while its blocks stay as they
// were: a listener of the initialize entry's announcement removes one before the port pass.
TEST_F(ModelSyncTest, APortRemovedBeforeThePortPassIsNotMapped) {
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        if (model->findBlock(nullptr, u"In2")) model->removeBlock(block(u"In2"));
                      });
  mapping->sync();
  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), std::vector<std::string>{"In1"});
  EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()), (std::vector<std::string>{"Out1", "Out2"}));
}

}  // namespace
}  // namespace codemapping_cpp::testing
