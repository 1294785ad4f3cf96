// The host's edits reach the model mapping's hooks, which hand them to the synchronisation
// layer through HigherLayers.
#include <string>
#include <vector>

#include <vantor/compiledmodel.hpp>
#include <vantor/edits.hpp>
#include <vantor/pluginapi.hpp>
#include <vantor/text.hpp>

#include "PortFixture.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/SyncHooks.hpp"

namespace codemapping_cpp::testing {
namespace {

// Stands in for the synchronisation layer: writes down what reaches it, with the model whose
// mapping forwarded it and the block as it is then.
class RecordingSync final : public SyncHooks {
 public:
  void mapBlock(CppModelMapping& mapping, double block) override {
    record("mapBlock", mapping, block);
  }
  void unmapBlock(CppModelMapping& mapping, double block) override {
    record("unmapBlock", mapping, block);
  }
  // No edit asks for these.
  void runWholeModelPass(CppModelMapping&) override { calls.push_back("sync"); }
  void sync_VnFunctionAndCallers(CppModelMapping&) override {
    calls.push_back("sync_VnFunctionAndCallers");
  }
  void populateTerminateFunction(CppModelMapping&, int) override {
    calls.push_back("populateTerminateFunction");
  }
  void syncCompile(CppModelMapping&) override { calls.push_back("syncCompile"); }
  void sync_TerminateFunction(CppModelMapping&) override {
    calls.push_back("sync_TerminateFunction");
  }
  void syncPeriodicAndResetFunctions(CppModelMapping&) override {
    calls.push_back("syncPeriodicAndResetFunctions");
  }
  void syncPrototypeForCompile(PeriodicFunctionMapping*) override {
    calls.push_back("syncPrototypeForCompile");
  }
  void populateCImplementations(CppModelMapping&) override {
    calls.push_back("populateCImplementations");
  }

  std::vector<std::string> calls;

 private:
  void record(const char* hook, CppModelMapping& mapping, double handle) {
    const VNBlock* block = Handle2Block(handle);
    calls.push_back(std::string(hook) + " by " + vn::utf16ToUtf8(mapping.getModel()->getName()) +
                    ": " + (block ? vn::utf16ToUtf8(block->getFullPath()) : "<no block>") +
                    (block ? std::string(" ") + blockTypeName(block->getType()) : ""));
  }
};

// The port fixture and the model "other" with its C++ mapping; the recorder takes the
// synchronisation layer's place while a test runs.
class HostEditsTest : public PortFixture {
 protected:
  void SetUp() override {
    PortFixture::SetUp();
    previous = HigherLayers::sync();
    HigherLayers::installSync(&sync);
    other->getMappingManager().createModelMapping(CppModelMapping::getKey());
  }
  void TearDown() override { HigherLayers::installSync(previous); }

  RecordingSync sync;
  SyncHooks* previous = nullptr;
  std::unique_ptr<VNRootBD> other = std::make_unique<VNRootBD>(u"other");
};

TEST_F(HostEditsTest, EveryEditThatConcernsTheMappingReachesItsHooks) {
  const double added =
      vn::edit::addBlock(*model, portSpec(VN_BLOCK_OUTPORT, u"Out2", 2)).getHandle();
  vn::edit::changeBlock(*model, in->getHandle(), {.outputFunctionCall = true});
  vn::edit::changeBlock(*model, out->getHandle(), {.name = u"Renamed"});  // not the sync's
  vn::edit::removeBlock(*model, added);
  vn::edit::moveBlock(*model, out->getHandle(), *other);
  EXPECT_EQ(sync.calls, (std::vector<std::string>{
                            "mapBlock by demo: demo/Out2 Outport",
                            "unmapBlock by demo: demo/In1 Inport",
                            "mapBlock by demo: demo/In1 Inport",
                            "unmapBlock by demo: demo/Out2 Outport",
                            "unmapBlock by demo: demo/Renamed Outport",
                            "mapBlock by other: other/Renamed Outport",
                        }));
  sync.calls.clear();
  vn::edit::removeBlock(*model, in->getHandle(), vn::edit::Removal::Silent);
  EXPECT_TRUE(sync.calls.empty());
}

// The host's compile for code generation asks the model's mapping to follow the compiled form,
// then for the C implementations.
TEST_F(HostEditsTest, CompilingForCodeGenerationCallsTheCompileHooksInTurn) {
  vn::compileForCodeGeneration(*model);
  EXPECT_EQ(sync.calls, (std::vector<std::string>{"syncCompile", "populateCImplementations"}));
}

TEST_F(HostEditsTest, WithoutTheSynchronisationLayerTheHooksDoNothing) {
  HigherLayers::installSync(nullptr);
  EventLog events;
  events.listen(*mapping, CppModelMapping::outportMappingEntityAddedMsg);
  events.listen(*mapping, CppModelMapping::outportMappingEntityDeletedMsg);
  const double added =
      vn::edit::addBlock(*model, portSpec(VN_BLOCK_OUTPORT, u"Out2", 2)).getHandle();
  vn::edit::removeBlock(*model, added);
  mapping->mapBlock(out->getHandle());
  mapping->unmapBlock(out->getHandle());
  mapping->sync();
  mapping->sync_VnFunctionAndCallers();
  vn::compileForCodeGeneration(*model);
  EXPECT_TRUE(sync.calls.empty());
  EXPECT_TRUE(mapping->getInitializationFcnsVecMutable().empty());
  EXPECT_TRUE(events.entries.empty());
  EXPECT_TRUE(mapping->getOutportVecMutable().empty());
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
}

// The port's mapping belongs to this model's mapping, which is not the other model's: moving
// the port destroys it, and it leaves this mapping's list.
TEST_F(HostEditsTest, AMovedPortsMappingIsDestroyedAndLeavesItsList) {
  MessagePortMapping<Outport>& port = attach<Outport>(*out);
  mapping->getOutportVecMutable().append(&port);
  const qvArray script = port.toM();

  const VNBlock& moved = vn::edit::moveBlock(*model, out->getHandle(), *other);

  EXPECT_TRUE(script.objectRef(0).isDeleted());
  EXPECT_TRUE(mapping->getOutportVecMutable().empty());
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
  EXPECT_EQ(other->getMappingManager().getActiveBlockMapping(&moved, CppModelMapping::getKey()),
            nullptr);
  EXPECT_EQ(sync.calls, (std::vector<std::string>{"unmapBlock by demo: demo/Out1 Outport",
                                                  "mapBlock by other: other/Out1 Outport"}));
}

TEST_F(HostEditsTest, AKeptMappingOfADataTransferBlockHasItsBlockMapped) {
  VNBlockSpec transition;
  transition.type = VN_BLOCK_RATE_TRANSITION;
  transition.name = u"RT";
  VNBlock& rt = model->addBlock(transition);
  for (VNBlock* block : {&rt, out}) attach(*block).moveToBlockDiagram(model.get(), block);
  EXPECT_EQ(sync.calls, std::vector<std::string>{"mapBlock by demo: demo/RT RateTransition"});
}

TEST_F(HostEditsTest, TheFrameGivesOneTableOfFreeOperationsForThisHost) {
  const vn::PluginOperations* table = QNHostOperations_codemapping_cpp();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table, QNHostOperations_codemapping_cpp());
  EXPECT_EQ(table->layout, vn::PluginOperations::kLayout);
}

}  // namespace
}  // namespace codemapping_cpp::testing
