/*
 * Checks how a block mapping enters its model's mapping table, is found there by its parent
 * mapping's key, and leaves again when it, its block or its model goes. The fixture registers a
 * factory under "Keyed" first and then builds two models, each with one Inport and a model mapping
 * from that factory. Tests attach a TestBlockMapping through BlockToTargetMapInfo::addMapping and
 * read back the table and the mapping's registry. Where the table is to destroy a mapping, its
 * control block is fetched beforehand, since the mapping cannot be asked afterwards.
 */
#include "vantor/blockmapping.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"

namespace {

using vantor_test::raisedId;

class KeyedMapping : public vn::ModelMapping {
 public:
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.KeyedMapping"; }
  // Has to equal the key the factory is registered under, because the tests look block mappings up
  // by it.
  std::string getMappingKey() const override { return "Keyed"; }
};

vn::ModelMapping* makeKeyedMapping() { return new KeyedMapping; }

// A block mapping that belongs to whichever model mapping a test gives it.
class TestBlockMapping : public mds::BlockMapping {
 public:
  // The parent supplies the key for registration; a mapping built without one is refused by
  // addMapping.
  explicit TestBlockMapping(vn::ModelMapping* parent = nullptr) { setParentModelMapping(parent); }
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.TestBlockMapping"; }
  BlockMapping* Copy() const override { return new TestBlockMapping(*this); }
  // Counts the calls and then lets the base do the work, so a test can tell that base code went
  // through the virtual setter.
  void setBlock(VNBlock* block) override {
    ++blocksSet;
    mds::BlockMapping::setBlock(block);
  }
  void copyToBlock(VNBlock*) override {}
  void mapDefault() override {}
  bool hasValidMappedTo() const override { return true; }
  std::u16string getMappedToKey() const override { return {}; }

  int blocksSet = 0;
};

VNBlockSpec port(std::int32_t type, std::u16string name) {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = std::move(name);
  spec.portNumber = 1;
  return spec;
}

class BlockMappingTest : public ::testing::Test {
 protected:
  // A model with one Inport and its keyed model mapping.
  struct Model {
    // Members are initialised in declaration order: bd has to stay ahead of the block and mapping
    // references, which are obtained from it. Both references dangle once bd is reset.
    explicit Model(std::u16string name) : bd(std::make_unique<VNRootBD>(std::move(name))) {}
    std::unique_ptr<VNRootBD> bd;
    VNBlock& in = bd->addBlock(port(VN_BLOCK_INPORT, u"In1"));
    vn::ModelMapping& mapping = bd->getMappingManager().createModelMapping("Keyed");
    vn::MappingManager& table() const { return bd->getMappingManager(); }
  };

  // Registered before the models create their mappings.
  const bool registered =
      (vn::MappingManager::registerModelMapping("Keyed", &makeKeyedMapping), true);
  Model first{u"first"};
  Model second{u"second"};
};

TEST_F(BlockMappingTest, RegistersUnderItsParentsKeyAndLeavesWhenDestroyed) {
  // Held by the test while the table holds it as well, so that the test can destroy it directly.
  auto mapping = std::make_unique<TestBlockMapping>(&first.mapping);
  mapping->setBlock(&first.in);
  BlockToTargetMapInfo::addMapping(&first.in, mapping.get());
  EXPECT_EQ(first.table().getActiveBlockMapping(&first.in, "Keyed"), mapping.get());
  EXPECT_EQ(mapping->getRegistry(), &first.table());
  EXPECT_EQ(mapping->getBlock(), &first.in);
  EXPECT_EQ(mapping->getParentMapping(), &first.mapping);

  // The destructor has to take the entry out; otherwise the table would keep a pointer to a dead
  // object.
  mapping.reset();
  EXPECT_EQ(first.table().getActiveBlockMapping(&first.in, "Keyed"), nullptr);
  EXPECT_EQ(first.table().blockMappingCount(), 0u);
}

TEST_F(BlockMappingTest, RegisteringNeedsABlockAndAParent) {
  // Both are locals, so a refused registration must leave nothing behind in the table, which
  // destroys what it holds. The count at the end checks this.
  TestBlockMapping orphan;
  TestBlockMapping parented(&first.mapping);
  EXPECT_EQ(raisedId([&] { BlockToTargetMapInfo::addMapping(&first.in, &orphan); }),
            "vantor:internal:AssertionFailed");
  EXPECT_EQ(raisedId([&] { BlockToTargetMapInfo::addMapping(nullptr, &parented); }),
            "vantor:internal:AssertionFailed");
  EXPECT_EQ(raisedId([&] { BlockToTargetMapInfo::addMapping(&first.in, nullptr); }),
            "vantor:internal:AssertionFailed");
  EXPECT_EQ(first.table().blockMappingCount(), 0u);
  EXPECT_EQ(orphan.getRegistry(), nullptr);
}

// The table owns what it holds; the control block tells whether a mapping still lives.
TEST_F(BlockMappingTest, OneRegistrationAtATime) {
  // Allocated with new because the table takes it over; the test must not delete it.
  auto* mapping = new TestBlockMapping(&first.mapping);
  const auto watched = mapping->control();
  BlockToTargetMapInfo::addMapping(&first.in, mapping);
  // The parent is still the first model's mapping, yet the entry goes to the second model's table:
  // the block chooses the table and the parent only gives the key. The entry in the first table is
  // dropped, so two tables never own the same mapping.
  BlockToTargetMapInfo::addMapping(&second.in, mapping);  // the block's own model's table
  EXPECT_EQ(first.table().blockMappingCount(), 0u);
  EXPECT_EQ(second.table().getActiveBlockMapping(&second.in, "Keyed"), mapping);
  EXPECT_EQ(mapping->getRegistry(), &second.table());

  auto* replacement = new TestBlockMapping(&first.mapping);
  BlockToTargetMapInfo::addMapping(&second.in, replacement);
  EXPECT_EQ(watched->object, nullptr) << "the mapping whose place was taken is gone";
  EXPECT_EQ(second.table().getActiveBlockMapping(&second.in, "Keyed"), replacement);
}

TEST_F(BlockMappingTest, MappingsGoWithTheirBlockAndTheirModel) {
  auto* onRemovedBlock = new TestBlockMapping(&first.mapping);
  auto* onDestroyedModel = new TestBlockMapping(&second.mapping);
  // Fetched while both mappings live. The control block outlasts its mapping, and its object
  // pointer turns null when the mapping is destroyed.
  const auto removedWatch = onRemovedBlock->control();
  const auto destroyedWatch = onDestroyedModel->control();
  BlockToTargetMapInfo::addMapping(&first.in, onRemovedBlock);
  BlockToTargetMapInfo::addMapping(&second.in, onDestroyedModel);

  first.bd->removeBlock(first.in);
  // From here the second model's block and mapping references dangle, so only the first table is
  // read below.
  second.bd.reset();
  EXPECT_EQ(removedWatch->object, nullptr);
  EXPECT_EQ(destroyedWatch->object, nullptr);
  EXPECT_EQ(first.table().blockMappingCount(), 0u);
}

TEST_F(BlockMappingTest, CopiesStartDetached) {
  auto* registered = new TestBlockMapping(&first.mapping);
  TestBlockMapping& source = *registered;
  source.setBlock(&first.in);
  BlockToTargetMapInfo::addMapping(&first.in, registered);
  const std::unique_ptr<mds::BlockMapping> copy(source.Copy());
  // The source has a block, a parent and a registry; none of them carries over, so the copy can be
  // destroyed without touching the source's entry.
  EXPECT_EQ(copy->getBlock(), nullptr);
  EXPECT_EQ(copy->getParentMapping(), nullptr);
  EXPECT_EQ(copy->getRegistry(), nullptr);
  EXPECT_NE(copy->control(), source.control());
}

TEST_F(BlockMappingTest, LoadingAttachesThroughTheVirtualSetter) {
  TestBlockMapping mapping;
  mapping.postLoadFromMDLFile(&first.in);
  // One counted call shows that loading uses the override and does not set the block behind its
  // back.
  EXPECT_EQ(mapping.blocksSet, 1);
  EXPECT_EQ(mapping.getBlock(), &first.in);
}

TEST_F(BlockMappingTest, BuildIsRequiredForBlocksOfCppClassModels) {
  TestBlockMapping mapping;
  // Without a block there is no model whose packaging could ask for a build.
  EXPECT_FALSE(mapping.requiresGXLBuild());
  mapping.setBlock(&first.in);
  // A new model counts as a C++ class model until its packaging is set to something else.
  EXPECT_TRUE(mapping.requiresGXLBuild());
  first.bd->setSetting("CodeInterfacePackaging", std::string("Reusable function"));
  EXPECT_FALSE(mapping.requiresGXLBuild());
}

TEST_F(BlockMappingTest, TheHostBaseKeepsAMovedMapping) {
  // A local can sit in the owning table here because its destructor unregisters it before the
  // fixture's models are destroyed.
  TestBlockMapping mapping(&first.mapping);
  BlockToTargetMapInfo::addMapping(&first.in, &mapping);
  mapping.moveToBlockDiagram(second.bd.get(), &second.in);
  // The base's move leaves the registration alone: the mapping stays with its old block.
  EXPECT_EQ(first.table().getActiveBlockMapping(&first.in, "Keyed"), &mapping);
}

}  // namespace
