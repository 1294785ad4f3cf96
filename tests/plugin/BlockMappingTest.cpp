/*
 * Exercises single block mappings: which SID they record, what a copy takes along, what a move to
 * another diagram does to them, and how scripts see them. The fixture adds a library-linked
 * subsystem with an inport to the model. Some tests use an unattached mapping; others attach one,
 * so that it enters the manager's table. After a move, the tests look for the mapping in that
 * table, in the model mapping's list and behind a script value.
 */
#include <optional>

#include <vantor/classsystem.hpp>
#include <vantor/model.hpp>

#include "PortFixture.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

class BlockMappingTest : public PortFixture {
 protected:
  void SetUp() override {
    PortFixture::SetUp();
    // The library reference sits on the subsystem, not on the port: the inner port yields its SID
    // 41, while the root inport yields an empty one.
    VNBlockSpec linked;
    linked.type = VN_BLOCK_SUBSYSTEM;
    linked.name = u"Linked";
    linked.libraryReference = u"lib/Linked";
    linked.sid = "40";
    VNBlockSpec inner = portSpec(VN_BLOCK_INPORT, u"Inner", 1);
    inner.sid = "41";
    innerPort = &model->addBlock(linked).addChild(inner);
  }

  // Counts block mappings only: 1 after a single attach, although the model mapping exists too.
  std::size_t tableSize() const { return model->getMappingManager().blockMappingCount(); }

  VNBlock* innerPort = nullptr;  // inside a library reference
};

TEST_F(BlockMappingTest, CompactSIDOnlyInsideALibraryReferenceAndKeptOtherwise) {
  MessagePortMapping<Inport> port;
  port.setBlock(in);
  EXPECT_EQ(port.getCompactBlockSID(), "");
  // Once 41 is recorded, neither a null block nor one outside the library clears it, while
  // getBlock follows the last block set.
  port.setBlock(innerPort);
  EXPECT_EQ(port.getCompactBlockSID(), "41");
  port.setBlock(nullptr);
  EXPECT_EQ(port.getCompactBlockSID(), "41");
  port.setBlock(in);
  EXPECT_EQ(port.getCompactBlockSID(), "41");
  EXPECT_EQ(port.getBlock(), in);

  MessagePortMapping<Inport> loaded;
  loaded.postLoadFromMDLFile(innerPort);
  EXPECT_EQ(loaded.getCompactBlockSID(), "41");
  EXPECT_EQ(loaded.getBlock(), innerPort);
}

TEST_F(BlockMappingTest, SIDsAndNamesOfBlocks) {
  EXPECT_EQ(BlockMapping::getCompactSIDFromBlock(innerPort), "41");
  EXPECT_EQ(BlockMapping::getCompactSIDFromBlock(nullptr), "");
  MessagePortMapping<Outport> port;
  EXPECT_EQ(port.getBlockName(), u"");
  port.setBlock(out);
  EXPECT_EQ(port.getBlockName(), u"Out1");
  port.setCompactBlockSID("7");
  EXPECT_EQ(port.getCompactBlockSID(), "7");
  EXPECT_EQ(port.getFullyQualifiedObexTypeName(), "Vantor.CppModelMapping.OutportsMapping");
}

TEST_F(BlockMappingTest, CopyKeepsTheParentAndNotTheSID) {
  MessagePortMapping<Inport>& source = attach(*innerPort);
  ASSERT_EQ(source.getCompactBlockSID(), "41");
  // The caller owns the copy. It has no registry, so the table still counts just the source.
  const std::unique_ptr<BlockMapping> copy(source.Copy());
  EXPECT_EQ(copy->getParentMapping(), mapping);
  EXPECT_EQ(copy->getCompactBlockSID(), "");
  EXPECT_EQ(copy->getRegistry(), nullptr);
  EXPECT_EQ(tableSize(), 1u);
}

TEST_F(BlockMappingTest, CppMappingsOfADiagramHaveOneEntryPerKey) {
  EXPECT_EQ(MappingUtils::getCppMappings(model.get()), std::vector<CppModelMapping*>{mapping});
  const VNRootBD bare(u"bare");
  // A diagram without a C++ mapping gives one null entry, not an empty vector, so callers must
  // test the entry itself.
  EXPECT_EQ(MappingUtils::getCppMappings(const_cast<VNRootBD*>(&bare)),
            std::vector<CppModelMapping*>{nullptr});
  EXPECT_EQ(MappingUtils::getCppMappings(nullptr), std::vector<CppModelMapping*>{nullptr});
}

TEST_F(BlockMappingTest, MovingIntoADiagramWithoutTheParentDestroysTheMapping) {
  VNRootBD bare(u"bare");
  VNRootBD mapped(u"mapped");
  mapped.getMappingManager().createModelMapping(CppModelMapping::getKey());
  // One target has no model mapping, the other has one under the same key. Neither is the port's
  // parent, and a matching key does not save it.
  for (VNRootBD* diagram : {&bare, &mapped}) {
    MessagePortMapping<Inport>& port = attach(*in);
    mapping->getInportVecMutable().append(&port);
    // The move destroys the port, so its fate is read through this script value and the reference
    // is not used again.
    const qvArray script = port.toM();

    port.moveToBlockDiagram(diagram, in);

    EXPECT_TRUE(script.objectRef(0).isDeleted());
    EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(in, CppModelMapping::getKey()),
              nullptr);
    EXPECT_EQ(tableSize(), 0u);
    EXPECT_TRUE(mapping->getInportVecMutable().empty());  // no pointer left to a lost mapping
  }
}

TEST_F(BlockMappingTest, MovingIntoTheParentsDiagramKeepsTheMapping) {
  MessagePortMapping<Outport>& port = attach<Outport>(*out);
  port.moveToBlockDiagram(model.get(), out);
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(out, CppModelMapping::getKey()),
            &port);
  EXPECT_EQ(port.getParentMapping(), mapping);
}

// Nothing in C++ owns an unregistered mapping: it goes to the scripting side, which deletes it
// with its last script value.
TEST_F(BlockMappingTest, AMappingWithoutParentIsDestroyedWhereverItMoves) {
  auto* orphan = new MessagePortMapping<Inport>();
  // The weak reference watches without keeping the mapping alive, and the optional lets the test
  // drop the last script value at a chosen moment.
  const vn::mi::WeakRef<MessagePortMapping<Inport>> alive(orphan);
  std::optional<qvArray> script = orphan->toM();
  orphan->moveToBlockDiagram(model.get(), in);
  ASSERT_TRUE(alive) << "a script still refers to it";
  EXPECT_EQ(orphan->owner(), vn::mi::Owner::Script);
  script.reset();
  EXPECT_FALSE(alive);
}

TEST_F(BlockMappingTest, ScriptsReadAndSetTheParentMapping) {
  MessagePortMapping<Inport> port;
  const qvArray self = port.toM();
  EXPECT_TRUE(vn::mi::getProperty(self, "ParentMapping").isEmpty());
  vn::mi::setProperty(self, "ParentMapping", mapping->toM());
  EXPECT_EQ(port.getParentMapping(), mapping);
  EXPECT_EQ(&vn::mi::getProperty(self, "ParentMapping").objectAt(0), mapping);

  PosixMessage notAModelMapping;
  // An object of another class and a plain number raise the same error, and the parent set before
  // stays.
  for (const qvArray& wrong : {notAModelMapping.toM(), qvArray::scalar(1)}) {
    EXPECT_EQ(raisedId([&] { vn::mi::setProperty(self, "ParentMapping", wrong); }),
              "tessaldictionary:mapping:WrongObjectClass");
    EXPECT_EQ(port.getParentMapping(), mapping);
  }
  vn::mi::setProperty(self, "ParentMapping", qvArray());
  EXPECT_EQ(port.getParentMapping(), nullptr);
}

TEST_F(BlockMappingTest, TheScriptingClassDerivesFromTheHostsBlockMapping) {
  ASSERT_EQ(vn::mi::findClass("Vantor.CppModelMapping.BlockMapping"),
            &BlockMapping::getObexClass());
  vn::mi::HandleClass& cls = BlockMapping::getObexClass();
  EXPECT_TRUE(cls.derivesFrom("Vantor.BlockMapping"));
  EXPECT_FALSE(cls.constructor().has_value());
  // Fatal on a mismatch, because front() on an empty list would be undefined.
  ASSERT_EQ(cls.properties().size(), 1u);
  const vn::mi::PropInfo& parent = cls.properties().front();
  EXPECT_EQ(parent.name, "ParentMapping");
  EXPECT_EQ(parent.getterType, "Vantor.CppModelMapping.ModelMapping");
  EXPECT_EQ(parent.setterType, "Vantor.CppModelMapping.ModelMapping");
  EXPECT_EQ(parent.flags, 3);
  EXPECT_TRUE(cls.methods().empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
