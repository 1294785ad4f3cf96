// Who owns what between the model mapping, its lists, the host's per-block table and scripts:
// each case once reached freed memory or left two owners.
#include <memory>
#include <optional>

#include <vantor/classsystem.hpp>
#include <vantor/functions.hpp>

#include "PortFixture.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using OwnershipTest = PortFixture;

TEST_F(OwnershipTest, AReleasedEntryOutlivesItsParentWithoutReachingIt) {
  mapping->addOutputFunctionMapping();
  // The script array keeps the entry alive after the mapping lets go of it, which is what the rest
  // of the test depends on.
  const qvArray kept = vn::mi::getProperty(mapping->toM(), "OutputFunctionMappings");
  mapping->unmap();
  // From here on the fixture's `mapping` pointer refers to a destroyed object and must not be
  // used; the test goes on through `kept` alone.
  model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());

  EXPECT_TRUE(vn::mi::getProperty(kept, "ParentMapping").isEmpty());
  auto& step = dynamic_cast<PeriodicFunctionMapping&>(kept.objectAt(0));
  step.setCodeFunctionName(u"run");  // marks no freed model changed
  EXPECT_EQ(step.getCodeFunctionName(), u"run");
}

TEST_F(OwnershipTest, ListenersMayEmptyAPortListWhileItIsBeingEmptied) {
  VNBlock& in2 = model->addBlock(portSpec(VN_BLOCK_INPORT, u"In2", 2));
  mapping->getInportVecMutable().append(mapping->createOrGetBlockMapping(in));
  mapping->getInportVecMutable().append(mapping->createOrGetBlockMapping(&in2));
  int fired = 0;
  vn::mi::addListener(*mapping, CppModelMapping::inportMappingEntityDeletedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        if (++fired == 1) mapping->unmapInports();
                      });
  mapping->unmapInports();

  EXPECT_TRUE(mapping->getInportVecMutable().empty());
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
  EXPECT_EQ(fired, 2) << "the first entry is out of the list when it fires: the inner call "
                         "fires for the second only";
}

TEST_F(OwnershipTest, APrototypeThatCppHoldsCannotGetASecondOwner) {
  VantorFunctionMapping* a = mapping->addVantorFunctionMapping(u"a", new FunctionPrototype("a()"));
  VantorFunctionMapping* b = mapping->addVantorFunctionMapping(u"b", new FunctionPrototype("b()"));
  FunctionPrototype* held = a->getMappedTo();

  // `held` already belongs to `a`. The call has to raise before it changes anything, because `b`
  // would otherwise give up its own prototype for one it may not own.
  EXPECT_EQ(raisedId([&] { b->setMappedTo(held); }), "vantor:internal:AssertionFailed");
  EXPECT_EQ(a->getMappedTo(), held);
  EXPECT_EQ(b->getMappedTo()->getPrototype(), "b()") << "nothing changed";
}

TEST_F(OwnershipTest, AListedEntryKeepsTheParentThatListsIt) {
  BlockMapping* port = mapping->createOrGetBlockMapping(in);
  mapping->getInportVecMutable().append(port);
  const qvArray self = port->toM();
  // Two cases on a listed port: clearing the parent raises, while setting the parent it already
  // has is accepted and changes nothing.
  for (const qvArray& parent : {qvArray(), mapping->toM()}) {
    if (parent.isEmpty())
      EXPECT_EQ(raisedId([&] { vn::mi::setProperty(self, "ParentMapping", parent); }),
                "tessaldictionary:mapping:ParentFixedByList");
    else
      vn::mi::setProperty(self, "ParentMapping", parent);  // the same parent: nothing
  }

  // Only the block is removed. The list and the script property must both drop the port by
  // themselves, or they would still refer to a destroyed mapping.
  model->removeBlock(*in);
  EXPECT_TRUE(mapping->getInportVecMutable().empty()) << "the port's mapping went with its block";
  EXPECT_TRUE(vn::mi::getProperty(mapping->toM(), "Inports").isEmpty());
}

TEST_F(OwnershipTest, AListedPortCannotBeAppendedByAnotherMapping) {
  auto other = std::make_unique<VNRootBD>(u"other");
  // A second model with its own C++ mapping, so that two lists compete for one port.
  auto& second = dynamic_cast<CppModelMapping&>(
      other->getMappingManager().createModelMapping(CppModelMapping::getKey()));
  BlockMapping* port = mapping->createOrGetBlockMapping(in);
  mapping->getInportVecMutable().append(port);

  EXPECT_EQ(raisedId([&] { second.getInportVecMutable().append(port); }),
            "tessaldictionary:mapping:ParentFixedByList");
  // The refused append leaves both sides as they were: the second list stays empty and the port
  // keeps its first parent.
  EXPECT_TRUE(second.getInportVecMutable().empty());
  EXPECT_EQ(port->getParentMapping(), mapping);
}

TEST_F(OwnershipTest, AListenerThatRemovesTheMappingBeingAddedGetsNothingFreedBack) {
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        mapping->removeVantorFunctionMapping(u"f");
                      });
  // The listener destroys the new entry while the add call is still running, so the call must
  // return null instead of a pointer to it.
  EXPECT_EQ(mapping->addVantorFunctionMapping(u"f", nullptr), nullptr);
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());

  // The listener above removes only "f", so "g" survives being added. Adding "g" again takes the
  // update path, whose event is fired on the entry itself, and there too the entry disappears
  // before the call returns.
  VantorFunctionMapping* kept = mapping->addVantorFunctionMapping(u"g", nullptr);
  vn::mi::addListener(*kept, CppModelMapping::vnFcnMappingEntityUpdatedMsg,
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        mapping->removeVantorFunctionMapping(u"g");
                      });
  EXPECT_EQ(mapping->addVantorFunctionMapping(u"g", nullptr), nullptr);
}

TEST_F(OwnershipTest, TakingABlockMappingOutOfTheTableHandsItOver) {
  BlockMapping* port = mapping->createOrGetBlockMapping(in);
  const vn::mi::WeakRef<BlockMapping> alive(port);
  // Ownership moves from the table to the returned pointer. The mapping is the same object, but it
  // no longer names a registry and the table's count is 0.
  std::unique_ptr<mds::BlockMapping> taken =
      model->getMappingManager().removeBlockMapping(in, CppModelMapping::getKey());
  ASSERT_EQ(taken.get(), port);
  EXPECT_EQ(port->getRegistry(), nullptr);
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
  taken.reset();
  // The weak reference turns empty as soon as `taken` is reset, which shows that nothing else kept
  // the mapping alive. A further removal for the same block finds nothing and returns null.
  EXPECT_FALSE(alive);
  EXPECT_EQ(model->getMappingManager().removeBlockMapping(in, CppModelMapping::getKey()), nullptr);
}

TEST_F(OwnershipTest, RedundantMappingsLeaveTheListTheyAreDestroyedFrom) {
  VantorFunctionMapping* keep = mapping->addVantorFunctionMapping(u"keep", nullptr);
  VantorFunctionMapping* drop = mapping->addVantorFunctionMapping(u"drop", nullptr);
  // This object lives on the stack and is in no list, so deleting it would be an error.
  VantorFunctionMapping unlisted(u"elsewhere");
  const vn::mi::WeakRef<VantorFunctionMapping> dropped(drop);

  // The first list names what to keep, the second the candidates. Of the three candidates, `keep`
  // is spared by the first list and `unlisted` because this mapping does not list it, so `drop`
  // alone is destroyed.
  mapping->removeRedundantMappings({keep}, {keep, drop, &unlisted});

  EXPECT_FALSE(dropped);
  EXPECT_EQ(mapping->getVnFcnsVecMutable().entries(), std::vector<VantorFunctionMapping*>{keep});
  EXPECT_EQ(unlisted.getVantorEntryPointFunctionName(), u"elsewhere") << "not this mapping's";
}

TEST_F(OwnershipTest, AMappingNeverReachesADeletedImplementation) {
  VantorFunctionMapping* function = mapping->addVantorFunctionMapping(u"f", nullptr);
  auto impl = std::make_unique<GXL_CORE::CImplementation>("f", "f()");
  // The mapping does not own the implementation; the test does, and deletes it first. The stored
  // reference must then read as null.
  function->setCImpl(impl.get());
  impl.reset();
  EXPECT_EQ(function->getCImpl(), nullptr);
  mapping->getVnFcnsVecMutable().destroy(function);  // releases nothing freed
}

TEST_F(OwnershipTest, DestroyingAModelMappingLeavesItsPortMappingsToTheTable) {
  BlockMapping* port = mapping->createOrGetBlockMapping(in);
  const vn::mi::WeakRef<BlockMapping> alive(port);
  {
    // A second model mapping with a shorter life than the port. The port is in no list yet, so
    // this append is accepted and moves its parent to `holder`; a port that is already listed
    // would be refused.
    CppModelMapping holder;
    holder.getInportVecMutable().append(port);
    EXPECT_EQ(port->getParentMapping(), &holder);
  }
  ASSERT_TRUE(alive);
  // The parent has to be cleared when `holder` goes, or the port would point to a destroyed
  // object. The table still owns the port and finds it under the same key.
  EXPECT_EQ(port->getParentMapping(), nullptr);
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(in, CppModelMapping::getKey()), port);
}

}  // namespace
}  // namespace codemapping_cpp::testing
