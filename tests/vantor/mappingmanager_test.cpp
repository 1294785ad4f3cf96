/*
 * Exercises the mapping manager of a model: model mappings are made through factories found by
 * key, or adopted, and block mappings are entered in a table by block and key. The factory
 * registry is shared by the process, while each fixture builds its own model and reaches the
 * manager through it. Test mappings report their own destruction, either through a static pointer
 * or through a callback, so the tests can check ownership and the order of teardown. In the table
 * tests, `fresh()` records a control for each mapping it makes, and the other helpers take the
 * number of that call, counted from 0.
 */
#include "vantor/mappingmanager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vantor/blockmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

#include "test_support.hpp"

namespace {

// What a mapping saw of its model as it was destroyed.
struct Farewell {
  // No destructor has reported while this is still -1; the stage expected of a dying model is 2,
  // so the two cannot be mixed up.
  int destroyStage = -1;
  bool blockResolved = false;
};

// A model mapping that writes to `farewell` as it dies, provided a test has set that pointer. Its
// key can be chosen, so one class serves both the registered key and an adopted one.
class TestMapping : public vn::ModelMapping {
 public:
  explicit TestMapping(std::string key = "TestMapping") : key_(std::move(key)) {}
  // Goes through the manager to the model while both are being torn down, so the link to the
  // manager must still hold at this point. The results go into the test's own Farewell, since this
  // object is gone when the test looks at them.
  ~TestMapping() override {
    if (!farewell) return;
    VNRootBD* model = getMappingManager()->getParentBd();
    farewell->destroyStage = model->getDestroyStage();
    farewell->blockResolved = Handle2Block(watchedBlock) != nullptr;
  }
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.TestMapping"; }
  std::string getMappingKey() const override { return key_; }

  // Static because factories take no arguments: a test has no other way to hand its Farewell to
  // the mapping that `makeTestMapping` builds.
  static inline Farewell* farewell = nullptr;
  // A handle and not a pointer, so that the destructor can ask whether it still resolves without
  // touching a block that may be gone.
  static inline double watchedBlock = 0;

 private:
  std::string key_;
};

vn::ModelMapping* makeTestMapping() { return new TestMapping; }
// Gives null where a mapping is expected, to bring about the FactoryGaveNoMapping refusal.
vn::ModelMapping* makeNothing() { return nullptr; }

class MappingManagerTest : public ::testing::Test {
 protected:
  MappingManagerTest() {
    // Runs again for each test in the process, so registering the same key with the same factory a
    // second time has to be harmless.
    vn::MappingManager::registerModelMapping("TestMapping", &makeTestMapping);
  }
  // The Farewell is a local of the test body and is gone by now. This body runs before the members
  // are destroyed, so a mapping that dies with `model` finds null here and does not write to a
  // dead object.
  ~MappingManagerTest() override { TestMapping::farewell = nullptr; }

  // Must be declared before `manager`, whose initialiser dereferences it. A test that resets the
  // model must not use `manager` afterwards.
  std::unique_ptr<VNRootBD> model = std::make_unique<VNRootBD>(u"m");
  vn::MappingManager& manager = model->getMappingManager();
};

TEST_F(MappingManagerTest, FactoriesByKey) {
  EXPECT_EQ(vn::MappingManager::findFactory("TestMapping"), &makeTestMapping);
  // Registrations stay for the process: no test registers "Unregistered".
  EXPECT_EQ(vn::MappingManager::findFactory("Unregistered"), nullptr);
  vn::MappingManager::registerModelMapping("Nothing", &makeNothing);
  EXPECT_EQ(vn::MappingManager::findFactory("Nothing"), &makeNothing);
  const auto keys = vn::MappingManager::registeredKeys();
  EXPECT_NE(std::ranges::find(keys, "TestMapping"), keys.end());
  EXPECT_NE(std::ranges::find(keys, "Nothing"), keys.end());
  // A null factory is refused at registration, not later when somebody asks for a mapping.
  EXPECT_EQ(vantor_test::raisedId([] { vn::MappingManager::registerModelMapping("X", nullptr); }),
            "vantor:internal:AssertionFailed");
}

TEST_F(MappingManagerTest, CreateMakesTheMappingActive) {
  vn::ModelMapping& mapping = manager.createModelMapping("TestMapping");
  EXPECT_EQ(manager.getActiveModelMapping("TestMapping"), &mapping);
  EXPECT_EQ(mapping.getMappingManager(), &manager);
  EXPECT_EQ(manager.getParentBd(), model.get());

  // The control is shared and outlives the mapping, so it can be asked after the replacement, when
  // the reference `mapping` no longer refers to a live object.
  const auto firstControl = mapping.control();
  vn::ModelMapping& second = manager.createModelMapping("TestMapping");
  EXPECT_EQ(manager.getActiveModelMapping("TestMapping"), &second);
  EXPECT_EQ(firstControl->object, nullptr);  // the one before is deleted

  manager.destroyModelMapping("TestMapping");
  EXPECT_EQ(manager.getActiveModelMapping("TestMapping"), nullptr);
  manager.destroyModelMapping("TestMapping");  // nothing left: nothing happens
}

TEST_F(MappingManagerTest, GetOrCreateMakesAMappingOnlyWhenNoneIsActive) {
  vn::ModelMapping& made = manager.getOrCreateModelMapping("TestMapping");
  EXPECT_EQ(manager.getActiveModelMapping("TestMapping"), &made);
  const auto control = made.control();
  EXPECT_EQ(&manager.getOrCreateModelMapping("TestMapping"), &made);
  EXPECT_EQ(control->object, &made);  // still the one, not replaced
  // With no active mapping under the key this takes the path of creation and fails with the same
  // id as `createModelMapping`.
  EXPECT_EQ(vantor_test::raisedId([&] { manager.getOrCreateModelMapping("Unregistered"); }),
            "vantor:mapping:UnknownMappingKey");
}

TEST_F(MappingManagerTest, FailedCreationKeepsTheActiveMapping) {
  vn::ModelMapping& mapping = manager.createModelMapping("TestMapping");
  EXPECT_EQ(vantor_test::raisedId([&] { manager.createModelMapping("Unregistered"); }),
            "vantor:mapping:UnknownMappingKey");
  // Registered here as well as in FactoriesByKey, because each test may run alone or in another
  // order.
  vn::MappingManager::registerModelMapping("Nothing", &makeNothing);
  EXPECT_EQ(vantor_test::raisedId([&] { manager.createModelMapping("Nothing"); }),
            "vantor:mapping:FactoryGaveNoMapping");
  // Neither refusal touched the mapping made before, and the failed key has no entry holding null.
  EXPECT_EQ(manager.getActiveModelMapping("TestMapping"), &mapping);
  EXPECT_EQ(manager.getActiveModelMapping("Nothing"), nullptr);
}

// Adoption needs no factory: no test here registers "Adopted", and the manager files the mapping
// under what `getMappingKey()` returns.
TEST_F(MappingManagerTest, AdoptTakesOwnershipUnderTheMappingsKey) {
  auto adopted = std::make_unique<TestMapping>("Adopted");
  // Taken before the move, since `adopted` is empty afterwards.
  TestMapping* raw = adopted.get();
  manager.adoptModelMapping(std::move(adopted));
  EXPECT_EQ(manager.getActiveModelMapping("Adopted"), raw);
  EXPECT_EQ(raw->getMappingManager(), &manager);
  EXPECT_EQ(raw->owner(), vn::mi::Owner::Cpp);
}

TEST_F(MappingManagerTest, MappingsGoFirstAndSeeADyingModel) {
  Farewell farewell;
  TestMapping::farewell = &farewell;
  // Stored before the model goes; the handle is looked up again from within the mapping's
  // destructor.
  TestMapping::watchedBlock = model->addBlock(VNBlockSpec{VN_BLOCK_GAIN, u"G"}).getHandle();
  manager.createModelMapping("TestMapping");
  // The mapping dies inside this call. Stage 2 and a handle that still resolves show that mappings
  // are destroyed before the blocks, so their destructors may still look at the model.
  model.reset();
  EXPECT_EQ(farewell.destroyStage, 2);
  EXPECT_TRUE(farewell.blockResolved);
}

TEST_F(MappingManagerTest, SetDirtyMarksTheModel) {
  // Cleared first, so that the flag found below can come from nothing but the manager's call.
  model->setDirty(false);
  manager.setDirty();
  EXPECT_TRUE(model->isDirty());
}

// A copy keeps the link to the manager but gets a control of its own, so watching one object says
// nothing about the other. The manager does not own this copy: it lives on the stack and ends with
// the test.
TEST_F(MappingManagerTest, CopyBelongsToTheSameManager) {
  vn::ModelMapping& mapping = manager.createModelMapping("TestMapping");
  const TestMapping copy(static_cast<const TestMapping&>(mapping));
  EXPECT_EQ(copy.getMappingManager(), &manager);
  EXPECT_NE(copy.control(), mapping.control());
}

// The least a block mapping can be; it runs `onDelete` as it goes.
class PlainBlockMapping : public mds::BlockMapping {
 public:
  explicit PlainBlockMapping(std::function<void()> onDelete = {})
      : onDelete_(std::move(onDelete)) {}
  // Calls back while the mapping is being destroyed, so the callback can ask the manager what it
  // holds at that moment.
  ~PlainBlockMapping() override {
    if (onDelete_) onDelete_();
  }
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.PlainBlockMapping"; }
  // The copy carries `onDelete_` along, so the callback would run once for the original and once
  // for the copy.
  BlockMapping* Copy() const override { return new PlainBlockMapping(*this); }
  void copyToBlock(VNBlock*) override {}
  void mapDefault() override {}
  bool hasValidMappedTo() const override { return true; }
  std::u16string getMappedToKey() const override { return {}; }

 private:
  std::function<void()> onDelete_;
};

// The table owns the mappings it holds; the test watches whether they are still alive.
class BlockTableTest : public MappingManagerTest {
 protected:
  // Returns a mapping that nobody owns yet; the caller has to enter it in a table at once or it
  // leaks. The n-th call, from 0, gets index n in `watched`, which is what `alive(n)` and
  // `mapping(n)` take.
  mds::BlockMapping* fresh(std::function<void()> onDelete = {}) {
    auto* mapping = new PlainBlockMapping(std::move(onDelete));
    watched.push_back(mapping->control());
    return mapping;
  }
  bool alive(std::size_t i) const { return watched.at(i)->object != nullptr; }
  // Null once the mapping is gone, so comparing a lookup with it proves something only while the
  // mapping lives.
  mds::BlockMapping* mapping(std::size_t i) const {
    return static_cast<mds::BlockMapping*>(watched.at(i)->object);
  }

  // Shared controls, not pointers to the mappings: they stay readable after a mapping is deleted,
  // when their `object` is null.
  std::vector<std::shared_ptr<vn::mi::HandleControl>> watched;
  VNBlock& in = model->addBlock(VNBlockSpec{VN_BLOCK_INPORT, u"In1", 1});
  VNBlock& out = model->addBlock(VNBlockSpec{VN_BLOCK_OUTPORT, u"Out1", 1});
};

TEST_F(BlockTableTest, EntriesByBlockAndKey) {
  manager.addBlockMapping(&in, "A", fresh());
  manager.addBlockMapping(&in, "B", fresh());
  manager.addBlockMapping(&out, "A", fresh());
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "A"), mapping(0));
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "B"), mapping(1));
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "A"), mapping(2));
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "B"), nullptr);

  // Removing an entry hands the mapping back to the caller.
  std::unique_ptr<mds::BlockMapping> first = manager.removeBlockMapping(&in, "A");
  // This overload is given the mapping alone and finds its block and key from it. The mapping
  // stays alive in `third`, so the next line can pass it again and get null.
  std::unique_ptr<mds::BlockMapping> third = manager.removeBlockMapping(mapping(2));
  EXPECT_EQ(manager.removeBlockMapping(mapping(2)), nullptr) << "no longer entered";
  EXPECT_EQ(first.get(), mapping(0));
  EXPECT_EQ(third.get(), mapping(2));
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "A"), nullptr);
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "A"), nullptr);
  // Three entered and two taken out leaves the one under "B".
  EXPECT_EQ(manager.blockMappingCount(), 1u);
  EXPECT_TRUE(alive(0));
  first.reset();
  EXPECT_FALSE(alive(0));
}

// Room made ahead enters nothing; keys asked in turn, from one buffer that changes, each find
// their own entries.
TEST_F(BlockTableTest, ReservedRoomAndKeysAskedInTurn) {
  manager.reserveBlockMappings("A", 100);
  EXPECT_EQ(manager.blockMappingCount(), 0u);
  EXPECT_TRUE(manager.blockMappingsOf(&in).empty());
  std::string key = "A";
  manager.addBlockMapping(&in, key, fresh());
  // Same string object, other contents: a lookup that remembered the last key by its address alone
  // would now confuse "B" with "A".
  key = "B";
  manager.addBlockMapping(&in, key, fresh());
  manager.addBlockMapping(&out, "A", fresh());
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "A"), mapping(0));
  EXPECT_EQ(manager.getActiveBlockMapping(&in, key), mapping(1));
  EXPECT_EQ(manager.getActiveBlockMapping(&out, key), nullptr);
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "AB"), nullptr);
  EXPECT_EQ(manager.blockMappingsOf(&in).size(), 2u);
  // The temporary unique_ptr keeps the mapping alive until the statement ends, so `mapping(2)` is
  // not yet null in the comparison.
  EXPECT_EQ(manager.removeBlockMapping(&out, "A").get(), mapping(2));
}

TEST_F(BlockTableTest, OneEntryPerMappingAndPerPlace) {
  manager.addBlockMapping(&in, "A", fresh());
  // A mapping has one place at most, so entering it again under another block takes it out of the
  // first without deleting it.
  manager.addBlockMapping(&out, "A", mapping(0));  // moves
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "A"), nullptr);
  manager.addBlockMapping(&out, "A", fresh());  // takes the place: the one before goes
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "A"), mapping(1));
  EXPECT_FALSE(alive(0));
  EXPECT_EQ(manager.blockMappingCount(), 1u);
  EXPECT_EQ(vantor_test::raisedId([&] { manager.addBlockMapping(&in, "A", nullptr); }),
            "vantor:internal:AssertionFailed");
}

TEST_F(BlockTableTest, ABlocksMappingsGoWithIt) {
  manager.addBlockMapping(&in, "A", fresh());
  manager.addBlockMapping(&in, "B", fresh());
  manager.addBlockMapping(&out, "A", fresh());
  // Both keys of the block go, and their mappings are deleted, not handed back; of three entries
  // one is left.
  model->removeBlock(in);
  EXPECT_EQ(manager.blockMappingCount(), 1u);
  EXPECT_FALSE(alive(0));
  EXPECT_FALSE(alive(1));
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "A"), mapping(2));
}

TEST_F(BlockTableTest, MappingsGoWithTheModelMappingOfTheirKey) {
  manager.createModelMapping("TestMapping");
  manager.addBlockMapping(&in, "TestMapping", fresh());
  manager.addBlockMapping(&out, "B", fresh());
  // The key decides which block mappings go along: the one under "B" stays although it sits in the
  // same table.
  manager.destroyModelMapping("TestMapping");
  EXPECT_FALSE(alive(0));
  EXPECT_TRUE(alive(1));
}

// Blocks made one after the other have neighbouring cells: entries stay found, under every key,
// while blocks among them go and their cells are taken again.
TEST_F(BlockTableTest, EntriesStayFoundWhileNeighbouringBlocksGo) {
  // Every third block goes, which is 1000 of 3000. The 2000 entries left and 1000 new ones under
  // "C" make 3000 in all.
  constexpr int kBlocks = 3000;
  std::vector<VNBlock*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    blocks.push_back(
        &model->addBlock(VNBlockSpec{VN_BLOCK_GAIN, u"G" + vn::utf8ToUtf16(std::to_string(i))}));
    manager.addBlockMapping(blocks.back(), i % 2 ? "A" : "B", fresh());
  }
  // Leaves holes at 0, 3, 6 and so on, each next to blocks whose entries must still be found.
  for (int i = 0; i < kBlocks; i += 3) model->removeBlock(*blocks[i]);
  for (int i = 0; i < kBlocks; i += 3)
    manager.addBlockMapping(blocks[i + 1], "C", fresh());  // a second key on a neighbour
  EXPECT_EQ(manager.blockMappingCount(), 2u * kBlocks / 3 + kBlocks / 3);
  // Block i got the i-th mapping, under "A" if i is odd and "B" if even. Asking for the other key
  // as well shows that no lookup lands on a neighbour's entry.
  for (int i = 0; i < kBlocks; ++i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(manager.getActiveBlockMapping(blocks[i], i % 2 ? "A" : "B"), mapping(i)) << i;
    ASSERT_EQ(manager.getActiveBlockMapping(blocks[i], i % 2 ? "B" : "A"), nullptr) << i;
  }
  for (int i = 0; i < kBlocks; i += 3) EXPECT_FALSE(alive(i)) << i;
}

TEST_F(BlockTableTest, ForgettingABlockTakesItsEntriesOnly) {
  // Several keys, the empty one among them, on the blocks before and after.
  VNBlock& gain = model->addBlock(VNBlockSpec{VN_BLOCK_GAIN, u"G"});
  // Nine mappings in order: 0 to 2 on `in`, 3 to 5 on `gain`, 6 to 8 on `out`. Removing `gain`
  // must delete exactly the middle three.
  for (VNBlock* block : {&in, &gain, &out})
    for (const char* key : {"", "A", "Z"}) manager.addBlockMapping(block, key, fresh());
  model->removeBlock(gain);
  EXPECT_EQ(manager.blockMappingCount(), 6u);
  for (std::size_t i = 0; i < watched.size(); ++i)
    EXPECT_EQ(alive(i), i < 3 || i >= 6) << "mapping " << i;
  EXPECT_EQ(manager.getActiveBlockMapping(&in, ""), mapping(0));
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "Z"), mapping(8));
}

TEST_F(BlockTableTest, DeletingAMappingTheTableHolds) {
  manager.addBlockMapping(&in, "A", fresh());
  manager.addBlockMapping(&out, "A", fresh());
  EXPECT_TRUE(manager.deleteBlockMapping(mapping(0)));
  EXPECT_FALSE(alive(0));
  EXPECT_EQ(manager.getActiveBlockMapping(&in, "A"), nullptr);
  EXPECT_EQ(manager.getActiveBlockMapping(&out, "A"), mapping(1));
  EXPECT_EQ(manager.blockMappingCount(), 1u);

  // A mapping held elsewhere, or by nobody, is not this table's to delete.
  VNRootBD other(u"other");
  VNBlock& foreign = other.addBlock(VNBlockSpec{VN_BLOCK_INPORT, u"In1", 1});
  other.getMappingManager().addBlockMapping(&foreign, "A", fresh());
  // On the stack, so a table that deleted it regardless would free memory that was never
  // allocated.
  PlainBlockMapping unheld;
  EXPECT_FALSE(manager.deleteBlockMapping(mapping(2)));
  EXPECT_FALSE(manager.deleteBlockMapping(&unheld));
  EXPECT_TRUE(alive(2));
  EXPECT_EQ(other.getMappingManager().getActiveBlockMapping(&foreign, "A"), mapping(2));
  EXPECT_EQ(manager.blockMappingCount(), 1u);
}

// What a mapping's destructor finds at its own entry tells the order of events.
TEST_F(BlockTableTest, AMappingGoesAfterItsEntry) {
  // Filled from destructors through the captured reference, so each mapping made with `look` has
  // to be gone before this vector is. The count of 0 at the end confirms it.
  std::vector<const mds::BlockMapping*> seen;
  const auto look = [&] { seen.push_back(manager.getActiveBlockMapping(&in, "A")); };
  manager.addBlockMapping(&in, "A", fresh(look));
  const mds::BlockMapping* successor = fresh(look);
  manager.addBlockMapping(&in, "A", mapping(1));  // the first sees its successor in place
  // The entry goes first and the mapping after it, so the destructor finds null at its own place.
  // Removing the block below keeps the same order.
  ASSERT_TRUE(manager.deleteBlockMapping(successor));
  manager.addBlockMapping(&in, "A", fresh(look));
  model->removeBlock(in);
  EXPECT_EQ(seen, (std::vector<const mds::BlockMapping*>{successor, nullptr, nullptr}));
  EXPECT_EQ(manager.blockMappingCount(), 0u);
}

TEST_F(BlockTableTest, TheModelMappingGoesBeforeItsBlockMappings) {
  manager.createModelMapping("TestMapping");
  bool modelMappingGone = false;
  // The callback runs when the block mapping dies; by then the lookup of the model mapping under
  // the same key must already give null.
  manager.addBlockMapping(&in, "TestMapping", fresh([&] {
    modelMappingGone = manager.getActiveModelMapping("TestMapping") == nullptr;
  }));
  manager.destroyModelMapping("TestMapping");
  EXPECT_TRUE(modelMappingGone);
  EXPECT_EQ(manager.blockMappingCount(), 0u);
}

}  // namespace
