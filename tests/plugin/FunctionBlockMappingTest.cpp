// Mappings of function blocks and of root function-call inports.
#include <vantor/classsystem.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/feature.hpp>
#include <vantor/functions.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

// The tests compare the log's full list of names with these, so a missing announcement and a
// repeated one both fail.
const std::string kVnFcnEvent = "CppModelMappingVNFcnMappingEntityUpdated";
const std::string kBlockFcnEvent = "CppModelMappingBlockFcnMappingEntityUpdated";

// The tests reach these blocks by position: block(0) is the function block, block(1) and block(2)
// are the two function-call inports, so reordering them breaks the tests. The argument names count
// too: "a", "b" and "sum" give the default prototype "sum = add(a, b)".
constexpr const char* kModel = R"({"format": "vantor-model", "version": "1.0", "name": "fb",
  "blocks": [
    {"type": "SubSystem", "name": "Adder", "isVantorFunction": true, "functionName": "add",
     "inputArguments": ["a", "b"], "outputArguments": ["sum"]},
    {"type": "Inport", "name": "Tick", "port": 1, "outputFunctionCall": true},
    {"type": "Inport", "name": "Tock", "port": 2, "outputFunctionCall": true}
  ]})";

// The fixture's model loaded from kModel, with its mapping and one function mapping in the
// mapping's function list.
class FunctionBlockMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    model = vn::loadModelText(kModel, "fb.json");
    mapping = &dynamic_cast<CppModelMapping&>(
        model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
    function = new VantorFunctionMapping(u"add");
    // The parent is the function's way to the model: a later rename marks the model dirty through
    // it.
    function->setParentMapping(mapping);
    // From here the list owns the mapping. Tests end its life through destroy() or along with the
    // model, never by deleting the pointer.
    mapping->getVnFcnsVecMutable().append(function);
    log.listen(*function, kVnFcnEvent);
    // Cleared last, so that isDirty() in a test reports only what that test changed and not the
    // setup above.
    model->setDirty(false);
  }

  VNBlock& block(std::size_t index) const { return vantor_test::blockAt(model->blocks(), index); }

  std::unique_ptr<VNRootBD> model;
  CppModelMapping* mapping = nullptr;
  // Not owned, and dangling once a test destroys the mapping in the list or resets the model.
  VantorFunctionMapping* function = nullptr;
  EventLog log;
};

TEST_F(FunctionBlockMappingTest, MapAndUnmapAlwaysAnnounceTheChange) {
  // A local object dies before the fixture's mapping does, so the mapping must give it up before
  // the test ends; map("") below does that.
  GXL_CORE::CImplementation impl("add", "sum = add(a, b)");
  function->map("sum = add(a, b)");
  function->setCImpl(&impl);
  ASSERT_NE(function->getMappedTo(), nullptr);
  EXPECT_EQ(function->getMappedToKey(), u"add");
  // hasValidMappedTo() answers true while the function name is still missing, so false is the
  // answer for a mapped function.
  EXPECT_FALSE(function->hasValidMappedTo());

  // An empty prototype text unmaps: both the prototype object and the reference to the
  // implementation go.
  function->map("");
  EXPECT_EQ(function->getMappedTo(), nullptr);
  EXPECT_EQ(function->getCImpl(), nullptr);
  EXPECT_EQ(impl.getCOSI().referrers(), 0u) << "released on unmap";
  // One event for each map() call, the unmapping one included; setCImpl() adds none. Neither marks
  // the model dirty.
  EXPECT_EQ(log.names(), (std::vector<std::string>{kVnFcnEvent, kVnFcnEvent}));
  EXPECT_FALSE(model->isDirty());
}

TEST_F(FunctionBlockMappingTest, TheImplementationKnowsWhoRefersToIt) {
  GXL_CORE::CImplementation first("add", ""), second("add2", "");
  function->setCImpl(&first);
  // Setting the same implementation again must not count twice: the referrer count stays 1, so the
  // single release by the next setCImpl() is enough.
  function->setCImpl(&first);
  EXPECT_TRUE(first.getCOSI().isReferredToBy(function));
  EXPECT_EQ(first.getCOSI().referrers(), 1u);
  function->setCImpl(&second);
  EXPECT_FALSE(first.getCOSI().isReferredToBy(function));
  EXPECT_TRUE(second.getCOSI().isReferredToBy(function));
  // The destructor of the mapping has to release what it still refers to. It runs here, while both
  // local implementations are alive, and the fixture's pointer must not be used afterwards.
  mapping->getVnFcnsVecMutable().destroy(function);
  EXPECT_EQ(second.getCOSI().referrers(), 0u) << "released when the mapping goes";
}

// The host's implementations of a compiled model go when the mapping gives one up for another,
// and with the model.
TEST_F(FunctionBlockMappingTest, TheHostReleasesAnImplementationTheMappingReplaces) {
  vn::compile(*model);
  auto* first =
      MappingServicesUtil::constructCImplFromPrototype(model.get(), &block(0), "sum = add(a, b)");
  auto* second = MappingServicesUtil::constructCImplFromPrototype(model.get(), &block(0), "");
  ASSERT_TRUE(first && second);
  // Taken before the replacement, because the pointer itself may not be followed once the host has
  // freed the object; an expired weak pointer proves the release without touching it.
  const std::weak_ptr<const void> firstAlive = first->lifetime();
  function->setCImpl(first);
  function->setCImpl(second);
  EXPECT_TRUE(firstAlive.expired());
  // Two implementations were constructed, and only the replaced one has left the model's
  // collection.
  EXPECT_EQ(model->getCImplementations().size(), 1u);
  EXPECT_EQ(function->getCImpl(), second);
  model.reset();  // the mapping goes first and releases the last one
}

TEST_F(FunctionBlockMappingTest, WhetherTheFunctionIsStillMissing) {
  struct Case {
    const char* prototype;  // nullptr: no prototype
    bool missing;
    std::u16string key;
  };
  // What counts is a function name, not just a prototype: "(a, b)" has arguments but no name, so
  // its key is empty and the function is still missing, while "y = add(a)" yields the key "add".
  const Case cases[] = {
      {nullptr, true, u""}, {"(a, b)", true, u""}, {"", true, u""}, {"y = add(a)", false, u"add"}};
  for (const Case& c : cases) {
    // The mapping takes ownership of the new prototype and lets go of the one from the previous
    // round, so nothing is deleted here.
    function->setMappedTo(c.prototype ? new FunctionPrototype(c.prototype) : nullptr);
    EXPECT_EQ(function->hasValidMappedTo(), c.missing) << (c.prototype ? c.prototype : "none");
    EXPECT_EQ(function->getMappedToKey(), c.key);
    EXPECT_EQ(function->getOnlyCodeFunctionName(), c.key);
  }
}

TEST_F(FunctionBlockMappingTest, ACopyHasAPrototypeOfItsOwn) {
  GXL_CORE::CImplementation impl("add", "");
  function->map("sum = add(a, b)");
  function->setCImpl(&impl);
  // Copying duplicates the prototype object but leaves the implementation behind, so the copy does
  // not become another referrer of it.
  const VantorFunctionMapping copy(*function);
  ASSERT_NE(copy.getMappedTo(), nullptr);
  EXPECT_NE(copy.getMappedTo(), function->getMappedTo());
  EXPECT_EQ(copy.getCImpl(), nullptr);
  EXPECT_EQ(copy.getVantorEntryPointFunctionName(), u"add");
  // Editing the copy's prototype and then reading the source's shows that the two share no text.
  copy.getMappedTo()->setPrototype("changed()");
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "sum = add(a, b)");

  // A source without a prototype must give a copy without one. Unmapping also ends the use of the
  // local implementation.
  function->unmap();
  EXPECT_EQ(VantorFunctionMapping(*function).getMappedTo(), nullptr);
}

TEST_F(FunctionBlockMappingTest, RenamingGoesThroughThePrototype) {
  function->setCodeFunctionName(u"ignored");  // no prototype: nothing to rename
  EXPECT_TRUE(log.entries.empty());
  function->setMappedTo(new FunctionPrototype("sum = add(a, b)"));
  function->setCodeFunctionName(u"add");
  EXPECT_TRUE(log.entries.empty()) << "the current name";
  EXPECT_FALSE(model->isDirty());

  // Only the function name inside the prototype text changes; the output and the arguments stay. A
  // real change marks the model dirty and fires one event, unlike the two calls above.
  function->setCodeFunctionName(u"plus");
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "sum = plus(a, b)");
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(log.names(), std::vector<std::string>{kVnFcnEvent});

  // A name with spaces is no identifier. It is refused before the prototype is touched, so the
  // earlier name survives the exception.
  EXPECT_THROW(function->setCodeFunctionName(u"not a name"), vn::IException);
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "sum = plus(a, b)");
}

TEST_F(FunctionBlockMappingTest, AnEmptyPrototypeIsRemappedFromTheBlock) {
  // This prototype differs from the block's default in name and in how it passes the output, yet
  // it is kept, because only an empty one is replaced.
  function->setMappedTo(new FunctionPrototype("my_add(a, b, *sum)"));
  function->remapIfEmpty(&block(0));
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "my_add(a, b, *sum)");
  function->setMappedTo(new FunctionPrototype(""));
  function->remapIfEmpty(&block(0));
  // Built from the block's output, function name and inputs: "sum", "add", "a" and "b". The refill
  // is silent, so the log stays empty.
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "sum = add(a, b)");
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(FunctionBlockMappingTest, CodeArgumentsAreAppended) {
  // The inputs are swapped against the block's declaration to show that the result follows the
  // order of the prototype.
  function->map("sum = add(b, a)");
  std::vector<std::string> inputs{"kept"}, outputs;
  function->getCodeInputOutputArguments(model.get(), inputs, outputs);
  function->getCodeInputOutputArguments(model.get(), inputs, outputs);
  // Neither vector is cleared by the call: one entry to begin with plus two from each of the two
  // calls makes five inputs.
  EXPECT_EQ(inputs, (std::vector<std::string>{"kept", "b", "a", "b", "a"}));
  EXPECT_EQ(outputs, (std::vector<std::string>{"sum", "sum"}));

  // The function block declares no argument "c". Although "a" is valid and comes first, the inputs
  // still number five afterwards, so a failing call appends none of them.
  function->map("add(a, c)");
  EXPECT_EQ(raisedId([&] { function->getCodeInputOutputArguments(model.get(), inputs, outputs); }),
            "tessaldictionary:mapping:ArgumentNotAFunctionArgument");
  EXPECT_EQ(inputs.size(), 5u);
}

// A script keeps the value of the prototype, which the mapping then replaces or loses with the
// mapping itself: the kept value reads as deleted, never as freed memory.
TEST_F(FunctionBlockMappingTest, AKeptPrototypeValueOutlivesItsPrototypeSafely) {
  function->map("sum = add(a, b)");
  const qvArray mappingValue = function->toM();
  const qvArray kept = vn::mi::getProperty(mappingValue, "MappedTo");
  EXPECT_EQ(vn::mi::getProperty(kept, "Prototype").toUtf8(), "sum = add(a, b)");

  // Mapping again replaces the prototype object instead of editing it, so the value read earlier
  // goes dead while the value of the mapping itself stays usable.
  vn::mi::callMethod("map", {mappingValue, qvArray::text("add2(a, b, *sum)")});
  EXPECT_TRUE(kept.objectRef(0).isDeleted());
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(kept, "Prototype"); }), "vantor:mi:InvalidObject");

  // Read afresh, since the earlier value refers to the replaced prototype. Destroying the mapping
  // then has to invalidate this value and the mapping's own.
  const qvArray live = vn::mi::getProperty(mappingValue, "MappedTo");
  mapping->getVnFcnsVecMutable().destroy(function);
  EXPECT_TRUE(live.objectRef(0).isDeleted());
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(live, "Prototype"); }), "vantor:mi:InvalidObject");
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(mappingValue, "MappedTo"); }),
            "vantor:mi:InvalidObject");
}

TEST_F(FunctionBlockMappingTest, ScriptsHandOverTheirOwnPrototypesOnly) {
  const qvArray made = vn::mi::construct("Vantor.CppModelMapping.FunctionPrototype");
  vn::mi::setProperty(made, "Prototype", qvArray::text("sum = add(a, b)"));
  const qvArray mappingValue = function->toM();
  vn::mi::setProperty(mappingValue, "MappedTo", made);
  EXPECT_EQ(function->getMappedTo(), &made.objectAt(0));
  // Handing the prototype over moves ownership from the script to the mapping, without copying:
  // the script's value and the mapping refer to the same object.
  EXPECT_EQ(function->getMappedTo()->owner(), vn::mi::Owner::Cpp);
  vn::mi::setProperty(mappingValue, "MappedTo", made);  // the one held: nothing changes
  EXPECT_EQ(function->getMappedTo(), &made.objectAt(0));

  // This prototype already belongs to another mapping. Accepting it would give one object two
  // owners, so the setter refuses and the prototype held before stays.
  VantorFunctionMapping other(u"other");
  other.map("other()");
  EXPECT_EQ(raisedId([&] {
              vn::mi::setProperty(mappingValue, "MappedTo",
                                  vn::mi::getProperty(other.toM(), "MappedTo"));
            }),
            "tessaldictionary:mapping:ObjectHeldElsewhere");
  EXPECT_EQ(function->getMappedTo(), &made.objectAt(0));
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(mappingValue, "MappedTo", qvArray::scalar(1)); }),
            "tessaldictionary:mapping:WrongObjectClass");

  // An empty value clears the property, which destroys the prototype and with it the object behind
  // the script's value.
  vn::mi::setProperty(mappingValue, "MappedTo", qvArray());
  EXPECT_EQ(function->getMappedTo(), nullptr);
  EXPECT_TRUE(made.objectRef(0).isDeleted()) << "owned by the mapping, which let it go";
  const qvArray none = vn::mi::getProperty(mappingValue, "MappedTo");
  EXPECT_TRUE(none.isEmpty());
  // An absent prototype reads as an empty array that still carries its class name.
  EXPECT_EQ(none.className(), "Vantor.CppModelMapping.FunctionPrototype");
}

TEST_F(FunctionBlockMappingTest, ScriptMethodsOfTheFunctionMapping) {
  const qvArray value = function->toM();
  vn::mi::callMethod("map", {value, qvArray::text("sum = add(a, b)")});
  EXPECT_EQ(vn::mi::callMethod("getCodeFunctionName", {value}).at(0).toUtf8(), "add");
  vn::mi::callMethod("setCodeFunctionName", {value, qvArray::text("plus")});
  EXPECT_EQ(function->getMappedTo()->getPrototype(), "sum = plus(a, b)");
  vn::mi::callMethod("unmap", {value});
  EXPECT_EQ(function->getMappedTo(), nullptr);
  // Three calls change the mapping but two events arrive: map and the rename announce one each, as
  // they do from C++, which leaves none for unmap, unlike map("").
  EXPECT_EQ(log.names(), (std::vector<std::string>{kVnFcnEvent, kVnFcnEvent}));
}

// ---- Root function-call inports

class BlockFcnMappingTest : public FunctionBlockMappingTest {
 protected:
  // The base setup comes first because the parent mapping and the block come from it. The listener
  // is attached last, so the setup calls are not in the log.
  void SetUp() override {
    FunctionBlockMappingTest::SetUp();
    inport = std::make_unique<BlockFcnMapping>();
    inport->setParentMapping(mapping);
    inport->setBlock(&block(1));
    inportLog.listen(*inport, kBlockFcnEvent);
  }

  // Members of the derived fixture are destroyed before those of the base, so this mapping goes
  // while its parent, block and model still exist.
  std::unique_ptr<BlockFcnMapping> inport;
  EventLog inportLog;
};

TEST_F(BlockFcnMappingTest, ANewNameMarksTheModelAndFiresOnce) {
  EXPECT_TRUE(inport->hasValidMappedTo());
  // The name is empty already, so this is no change: no event and no dirty mark. The second
  // "on_tick" below is skipped for the same reason, which leaves one event for three calls.
  inport->setMappedTo(u"");
  EXPECT_TRUE(inportLog.entries.empty());
  EXPECT_FALSE(model->isDirty());

  inport->setMappedTo(u"on_tick");
  inport->setMappedTo(u"on_tick");
  EXPECT_EQ(inport->getMappedTo(), u"on_tick");
  EXPECT_EQ(inport->getMappedToKey(), u"on_tick");
  EXPECT_FALSE(inport->hasValidMappedTo());
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(inportLog.names(), std::vector<std::string>{kBlockFcnEvent});

  BlockFcnMapping detached(u"x");  // no parent: nothing to mark
  detached.setMappedTo(u"y");
  EXPECT_EQ(detached.getMappedTo(), u"y");
}

TEST_F(BlockFcnMappingTest, TheDeploymentFollowsTheTimingSwitch) {
  {
    // The level is set before the mapping is constructed, because a timed mapping has its
    // deployment from construction on. At level 0 a deployment handed in is not kept either.
    ScopedFeatureLevel off(*VNFEAT_TimingServicesInCodeGen, 0);
    BlockFcnMapping untimed;
    vn::FunctionDeployment source;
    source.initFcnCallFunction(block(1));
    untimed.setFunctionDeployment(&source);
    EXPECT_EQ(untimed.getFunctionDeployment(), nullptr);
  }
  ScopedFeatureLevel on(*VNFEAT_TimingServicesInCodeGen, 1);
  BlockFcnMapping timed(u"on_tick");
  ASSERT_NE(timed.getFunctionDeployment(), nullptr);
  // The deployment exists at once but names no trigger until it is initialised from a block.
  EXPECT_EQ(timed.getFunctionDeployment()->getKind(), vn::FunctionDeployment::Kind::Unset);
  timed.getFunctionDeployment()->initFcnCallFunction(block(1));
  timed.setRegisteredCodeFunctionName(u"registered");

  // The copy gets a deployment of its own with the same trigger, and the code function name. The
  // registered name does not carry over.
  const BlockFcnMapping copy(timed);
  ASSERT_NE(copy.getFunctionDeployment(), nullptr);
  EXPECT_NE(copy.getFunctionDeployment(), timed.getFunctionDeployment());
  EXPECT_EQ(copy.getFunctionDeployment()->getTrigger(), block(1).getFullSID());
  EXPECT_EQ(copy.getMappedTo(), u"on_tick");
  EXPECT_EQ(copy.getRegisteredCodeFunctionName(), u"");
  EXPECT_EQ(copy.getFunctionReference(), nullptr);

  const qvArray deployment = vn::mi::getProperty(copy.toM(), "Deployment");
  EXPECT_EQ(vn::mi::getProperty(deployment, "Trigger").toUtf8(), block(1).getFullSID());
}

TEST_F(BlockFcnMappingTest, TheDeploymentIsOfferedOnlyWhileTimed) {
  // The mapping was built during setup; the level at the time of the read decides whether the
  // property is offered. Only the raising is checked, not its identifier.
  ScopedFeatureLevel off(*VNFEAT_TimingServicesInCodeGen, 0);
  EXPECT_FALSE(raisedId([&] { vn::mi::getProperty(inport->toM(), "Deployment"); }).empty());
}

TEST_F(BlockFcnMappingTest, ACopyGoesToAnotherBlock) {
  inport->setMappedTo(u"on_tick");
  inport->copyToBlock(&block(2));
  // The copy is found as the active mapping of the target block. The unique_ptr deletes it at the
  // end of the test, while the model still lives.
  std::unique_ptr<mds::BlockMapping> copy(
      model->getMappingManager().getActiveBlockMapping(&block(2), CppModelMapping::getKey()));
  auto* copied = dynamic_cast<BlockFcnMapping*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getBlock(), &block(2));
  EXPECT_EQ(copied->getParentMapping(), mapping);
  EXPECT_EQ(copied->getMappedTo(), u"on_tick");
}

TEST_F(BlockFcnMappingTest, ScriptsReadAndSetTheCodeFunction) {
  const qvArray value = inport->toM();
  // For an inport this property is the bare function name, with no arguments or outputs as a
  // function block's prototype has.
  vn::mi::setProperty(value, "Prototype", qvArray::text("on_tick"));
  EXPECT_EQ(vn::mi::callMethod("getCodeFunctionName", {value}).at(0).toUtf8(), "on_tick");
  vn::mi::callMethod("setCodeFunctionName", {value, qvArray::text("on_tock")});
  EXPECT_EQ(inport->getMappedTo(), u"on_tock");
  EXPECT_EQ(inportLog.names(), (std::vector<std::string>{kBlockFcnEvent, kBlockFcnEvent}));
  // A number is refused before anything is stored, so the name set last remains.
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(value, "Prototype", qvArray::scalar(2)); }),
            "vantor:qv:WrongType");
  EXPECT_EQ(inport->getMappedTo(), u"on_tock");
}

}  // namespace
}  // namespace codemapping_cpp::testing
