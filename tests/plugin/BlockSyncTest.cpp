// Single blocks added to and removed from a model: the host's edits reach the mapping, whose
// lists follow each block and announce it: an addition once it is listed, a removal while the
// mapping still exists.
#include <functional>
#include <string>
#include <vector>

#include <vantor/edits.hpp>
#include <vantor/modelfile.hpp>

#include "SyncFixture.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

// Ports, a function defined and called, one only called, a data-transfer block, and a
// subsystem that holds a port and a caller.
const std::string kBlocks = modelText(R"(
    {"type": "Inport", "name": "In1", "port": 1},
    {"type": "Inport", "name": "Tick", "port": 2, "outputFunctionCall": true},
    {"type": "Outport", "name": "Out1", "port": 1},
    {"type": "SubSystem", "name": "Adder", "isVantorFunction": true, "functionName": "add",
     "inputArguments": ["a", "b"], "outputArguments": ["sum"]},
    {"type": "FunctionCaller", "name": "CallAdd", "functionName": "add"},
    {"type": "FunctionCaller", "name": "CallRemote", "functionName": "remote"},
    {"type": "RateTransition", "name": "RT"},
    {"type": "Gain", "name": "Gain"},
    {"type": "SubSystem", "name": "Sub", "blocks": [
      {"type": "Inport", "name": "u", "port": 1},
      {"type": "FunctionCaller", "name": "call", "functionName": "deep"}]})");

// The example model, synchronised, with a mapping of RT in the data-transfer list; the events
// of that start are forgotten.
class BlockSyncTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    start();
  }
  void start() {
    load(kBlocks);
    mapping->sync();
    auto* rt = new MessagePortMapping<Inport>();
    rt->setParentMapping(mapping);
    rt->setBlock(&block(u"RT"));
    BlockToTargetMapInfo::addMapping(&block(u"RT"), rt);
    mapping->getRTBVecMutable().append(rt);
    events.clear();
  }
  double handle(const std::u16string& path) const { return block(path).getHandle(); }
  std::vector<std::string> functions() const { return namesOf(mapping->getVnFcnsVecMutable()); }
};

// Where an added block's mapping lands.
enum class Lands { Nowhere, Inports, Outports, FcnCalls, Functions };

TEST_F(BlockSyncTest, AnAddedBlockGetsItsMappingListedAndAnnounced) {
  const struct {
    const char* block;
    const char16_t* parent;  // a subsystem's path, or null for the root graph
    Lands lands;
    const char* event;  // on the model mapping, or null for none
  } cases[] = {
      {R"({"type": "Outport", "name": "Out2", "port": 2})", nullptr, Lands::Outports,
       "OutportMappingEntityAdded: m/Out2"},
      {R"({"type": "Inport", "name": "In2", "port": 3})", nullptr, Lands::Inports,
       "InportMappingEntityAdded: m/In2"},
      {R"({"type": "Inport", "name": "Tock", "port": 3, "outputFunctionCall": true})", nullptr,
       Lands::FcnCalls, "EPFMappingEntityAdded: m/Tock"},
      {R"({"type": "Gain", "name": "G2"})", nullptr, Lands::Nowhere, nullptr},
      {R"({"type": "Inport", "name": "v", "port": 2})", u"Sub", Lands::Nowhere, nullptr},
      {R"({"type": "SubSystem", "name": "Mul", "isVantorFunction": true, "functionName": "mul"})",
       nullptr, Lands::Functions, "EPFMappingEntityAdded: mul"},
      {R"({"type": "SubSystem", "name": "Adder2", "isVantorFunction": true,
          "functionName": "add"})",
       nullptr, Lands::Nowhere, nullptr},  // its function is mapped already
      {R"({"type": "SubSystem", "name": "Plain", "functionName": "plain"})", nullptr,
       Lands::Nowhere, nullptr},  // no function block
      {R"({"type": "FunctionCaller", "name": "CallFresh", "functionName": "fresh"})", nullptr,
       Lands::Functions, "EPFMappingEntityAdded: fresh"},
      {R"({"type": "FunctionCaller", "name": "CallDeep", "functionName": "deeper"})", u"Sub",
       Lands::Functions, "EPFMappingEntityAdded: deeper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    start();
    const std::size_t blockMappings = model->getMappingManager().blockMappingCount();
    const std::vector<std::string> before = functions();
    VNBlock& added = vn::edit::addBlock(*model, vn::readBlockSpec(c.block, "case"),
                                        c.parent ? handle(c.parent) : 0);

    EXPECT_EQ(events,
              c.event ? std::vector<std::string>{onMapping(c.event)} : std::vector<std::string>{});
    const CppModelMapping::BlockMappingList* ports =
        c.lands == Lands::Inports    ? &mapping->getInportVecMutable()
        : c.lands == Lands::Outports ? &mapping->getOutportVecMutable()
        : c.lands == Lands::FcnCalls ? &mapping->getFcnCallsVecMutable()
                                     : nullptr;
    EXPECT_EQ(model->getMappingManager().blockMappingCount(), blockMappings + (ports ? 1 : 0));
    if (ports) {
      EXPECT_EQ(ports->back(), model->getMappingManager().getActiveBlockMapping(
                                   &added, CppModelMapping::getKey()));
    }
    EXPECT_EQ(functions().size(), before.size() + (c.lands == Lands::Functions ? 1 : 0));
  }
}

TEST_F(BlockSyncTest, ABlockThatGoesTakesItsMappingAlong) {
  const struct {
    const char16_t* block;
    std::vector<std::string> events;
  } cases[] = {
      {u"Out1", {"OutportMappingEntityDeleted: m/Out1"}},
      {u"In1", {"InportMappingEntityDeleted: m/In1"}},
      {u"Tick", {"EPFMappingEntityDeleted: m/Tick"}},
      {u"Adder", {}},  // its function is still called
      {u"CallRemote", {"EPFMappingEntityDeleted: remote"}},
      {u"RT", {"EPFMappingEntityDeleted: m/RT"}},
      {u"Sub", {"EPFMappingEntityDeleted: deep"}},
      {u"Gain", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vn::utf16ToUtf8(c.block));
    start();
    const std::size_t blockMappings = model->getMappingManager().blockMappingCount();
    const std::size_t functionCount = functions().size();
    vn::edit::removeBlock(*model, handle(c.block));
    std::vector<std::string> expected;
    for (const std::string& event : c.events) expected.push_back(onMapping(event));
    EXPECT_EQ(events, expected);
    const bool blockEvent = !c.events.empty() && c.events.front().find(": m/") != std::string::npos;
    EXPECT_EQ(model->getMappingManager().blockMappingCount(), blockMappings - (blockEvent ? 1 : 0));
    EXPECT_EQ(functions().size(), functionCount - (!c.events.empty() && !blockEvent ? 1 : 0));
  }
}

// Listeners hear a removal while the mapping still exists and is listed no more.
TEST_F(BlockSyncTest, ARemovalIsAnnouncedBetweenUnlistingAndDestroying) {
  BlockMapping* out1 = mapping->getOutportVecMutable().front();
  VantorFunctionMapping* remote = mapping->getVnFcnsVecMutable().findByName(u"remote");
  std::vector<std::string> seen;
  const auto watch = [&](const std::string& event, const vn::mi::Handle* object,
                         std::function<bool()> listed) {
    const vn::mi::WeakRef<const vn::mi::Handle> alive(object);
    vn::mi::addListener(*mapping, event,
                        [&seen, alive, listed](vn::mi::Handle&, const std::string& name,
                                               const obex::COSEventData&) {
                          seen.push_back(name + (alive ? " alive" : " gone") +
                                         (listed() ? " listed" : " unlisted"));
                        });
  };
  watch(CppModelMapping::outportMappingEntityDeletedMsg, out1,
        [&] { return mapping->getOutportVecMutable().contains(out1); });
  watch(CppModelMapping::EPFMappingEntityDeletedMsg, remote,
        [&] { return mapping->getVnFcnsVecMutable().contains(remote); });
  const vn::mi::WeakRef<BlockMapping> out1After(out1);
  vn::edit::removeBlock(*model, handle(u"Out1"));
  vn::edit::removeBlock(*model, handle(u"CallRemote"));
  EXPECT_EQ(seen, (std::vector<std::string>{"OutportMappingEntityDeleted alive unlisted",
                                            "EPFMappingEntityDeleted alive unlisted"}));
  EXPECT_FALSE(out1After);
}

// A block whose mapping is listed keeps it: adding it again announces nothing. A mapping that
// the block holds already, with a user's settings, is listed as it is.
TEST_F(BlockSyncTest, MappingABlockAgainChangesNothingAndKeepsSettings) {
  mapping->mapBlock(handle(u"Out1"));
  mapping->mapBlock(handle(u"CallAdd"));
  EXPECT_TRUE(events.empty());

  auto& held = dynamic_cast<MessagePortMapping<Outport>&>(*mapping->getOutportVecMutable().front());
  held.setMessageCustomizationKind(MessageCustomizationKind_POSIX);
  mapping->getOutportVecMutable().release(&held);  // listed no more, still attached
  mapping->mapBlock(handle(u"Out1"));
  EXPECT_EQ(events, std::vector<std::string>{onMapping("OutportMappingEntityAdded: m/Out1")});
  EXPECT_EQ(mapping->getOutportVecMutable().front(), &held);
  EXPECT_EQ(held.getMessageCustomizationKind(), MessageCustomizationKind_POSIX);
}

// A port that changes kind leaves the list of its former kind and joins the list of its new one
// with a mapping of that kind's class, whether the host tells of the change or not.
TEST_F(BlockSyncTest, APortThatChangesKindMovesToTheListOfItsNewKind) {
  vn::edit::changeBlock(*model, handle(u"In1"), {.outputFunctionCall = true});
  const std::vector<std::string> moved = {onMapping("InportMappingEntityDeleted: m/In1"),
                                          onMapping("EPFMappingEntityAdded: m/In1")};
  EXPECT_EQ(events, moved);
  EXPECT_NE(dynamic_cast<BlockFcnMapping*>(mapping->getFcnCallsVecMutable().back()), nullptr);
  EXPECT_EQ(blocksOf(mapping->getInportVecMutable()), std::vector<std::string>{});

  start();
  VNBlockSpec silent = block(u"In1").spec();
  silent.outputFunctionCall = true;
  model->redescribeBlock(block(u"In1"), silent);
  mapping->mapBlock(handle(u"In1"));
  EXPECT_EQ(events, moved);
  EXPECT_EQ(blocksOf(mapping->getFcnCallsVecMutable()), (std::vector<std::string>{"Tick", "In1"}));
  EXPECT_NE(dynamic_cast<BlockFcnMapping*>(mapping->getFcnCallsVecMutable().back()), nullptr);
}

TEST_F(BlockSyncTest, AFunctionChangesWithTheBlocksThatCarryIt) {
  vn::edit::changeBlock(*model, handle(u"CallRemote"), {.functionName = u"other"});
  vn::edit::changeBlock(*model, handle(u"Adder"), {.isVantorFunction = false});  // still called
  EXPECT_EQ(events, (std::vector<std::string>{onMapping("EPFMappingEntityDeleted: remote"),
                                              onMapping("EPFMappingEntityAdded: other")}));
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "deep", "other"}));
}

TEST_F(BlockSyncTest, BlocksOfNoModelOfTheMappingAreLeftAlone) {
  std::unique_ptr<VNRootBD> other = vn::loadModelText(kBlocks, "other.json");
  CppModelMapping detached;
  for (const double foreign :
       {vn::edit::blockAtPath(*other, u"m/Out1").getHandle(),
        vn::edit::blockAtPath(*other, u"m/CallRemote").getHandle(), other->getHandle(), -1.0}) {
    mapping->mapBlock(foreign);
    mapping->unmapBlock(foreign);
  }
  detached.mapBlock(handle(u"Out1"));
  detached.unmapBlock(handle(u"Out1"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(other->getMappingManager().blockMappingCount(), 0u);
  EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()), std::vector<std::string>{"Out1"});
  EXPECT_EQ(functions().size(), 3u);
}

// A block mapping that moves into a model of its own mapping stays; for a data-transfer block,
// the model mapping maps the block, which lists nothing and announces nothing.
TEST_F(BlockSyncTest, AMappingThatStaysWithAMovedDataTransferBlockMapsIt) {
  BlockMapping* rt = mapping->getRTBVecMutable().front();
  rt->moveToBlockDiagram(model.get(), &block(u"RT"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(mapping->getRTBVecMutable().entries(), std::vector<BlockMapping*>{rt});
  EXPECT_EQ(
      model->getMappingManager().getActiveBlockMapping(&block(u"RT"), CppModelMapping::getKey()),
      rt);
}

// Listeners may change the lists while a single block's change is announced.
TEST_F(BlockSyncTest, ListenersMayChangeTheMappingWhileABlockComesOrGoes) {
  vn::mi::addListener(*mapping, CppModelMapping::outportMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        mapping->unmapOutports();
                      });
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityDeletedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        mapping->unmap();
                        mapping->sync();
                      });
  vn::edit::addBlock(*model, vn::readBlockSpec(R"({"type": "Outport", "name": "Out2",
                                                  "port": 2})",
                                               "case"));
  EXPECT_TRUE(mapping->getOutportVecMutable().empty());
  vn::edit::removeBlock(*model, handle(u"Tick"));
  vn::edit::removeBlock(*model, handle(u"CallRemote"));
  // The listener's pass ran while the caller still existed: its function is mapped again.
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "remote", "deep"}));
  EXPECT_EQ(blocksOf(mapping->getFcnCallsVecMutable()), std::vector<std::string>{});
  EXPECT_EQ(blocksOf(mapping->getOutportVecMutable()), (std::vector<std::string>{"Out1", "Out2"}));
}

}  // namespace
}  // namespace codemapping_cpp::testing
