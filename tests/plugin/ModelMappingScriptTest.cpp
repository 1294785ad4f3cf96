// The model mapping as scripts see it, and its registry of block mappings.
#include <vantor/blockmapping.hpp>
#include <vantor/classsystem.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "host/PackageNames.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using ModelMappingScriptTest = MappingFixture;
using vantor_test::raisedId;

// Builds a spec from the three fields these tests vary and leaves the rest at VNBlockSpec's
// defaults. A test that needs more, such as outputFunctionCall, sets it on the returned value
// before handing it to addBlock.
VNBlockSpec port(std::int32_t type, const char16_t* name, int number) {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = name;
  spec.portNumber = number;
  return spec;
}

// Reads each list through the script interface of a mapping to which nothing was added. An empty
// list must still be an object array of its element class with 0 rows and 0 columns, so that a
// script can ask for the class without having an element.
TEST_F(ModelMappingScriptTest, ListsOfANewMappingAreEmptyArraysOfTheirClass) {
  const struct {
    const char* property;
    const char* elementClass;
  } lists[] = {
      {"Inports", "Vantor.CppModelMapping.BlockMapping"},
      {"Outports", "Vantor.CppModelMapping.BlockMapping"},
      {"FcnCallInports", "Vantor.CppModelMapping.BlockMapping"},
      {"OneShotFunctionMappings", "Vantor.CppModelMapping.EntryPointMapping"},
      {"OutputFunctionMappings", "Vantor.CppModelMapping.PeriodicFunctionMapping"},
      {"VantorFunctionCallerMappings", "Vantor.CppModelMapping.VantorFunctionMapping"},
      {"UpdateFunctionMappings", "Vantor.CppModelMapping.PeriodicFunctionMapping"},
      {"ResetFunctions", "Vantor.CppModelMapping.EntryPointMapping"},
  };
  for (const auto& list : lists) {
    const qvArray value = vn::mi::getProperty(mapping->toM(), list.property);
    EXPECT_EQ(value.type(), qvArray::Type::Object) << list.property;
    EXPECT_EQ(value.objectClass(), list.elementClass) << list.property;
    EXPECT_EQ(value.rows(), 0u);
    EXPECT_EQ(value.cols(), 0u);
  }
}

// The setter adds to the list and does not replace it. Setting the step twice and an entry point
// once leaves one entry: the repeat is dropped, and the element of the wrong class is skipped with
// a warning where a raise might be expected.
TEST_F(ModelMappingScriptTest, ListSettersAppendWhatBelongsAndSkipTheRest) {
  const qvArray step = vn::mi::construct("Vantor.CppModelMapping.PeriodicFunctionMapping");
  vn::mi::setProperty(mapping->toM(), "OutputFunctionMappings", step);
  ASSERT_EQ(mapping->getOutputFcnsVecMutable().size(), 1u);
  // The same object again stays one entry: two entries of one object would be deleted twice.
  vn::mi::setProperty(mapping->toM(), "OutputFunctionMappings", step);
  EXPECT_EQ(mapping->getOutputFcnsVecMutable().size(), 1u);

  const qvArray initialize = vn::mi::construct("Vantor.CppModelMapping.EntryPointMapping");
  vn::mi::setProperty(mapping->toM(), "OutputFunctionMappings", initialize);
  EXPECT_EQ(mapping->getOutputFcnsVecMutable().size(), 1u)
      << "an entry point is no periodic function";
  // One warning after three assignments shows that the repeated step was dropped silently and that
  // only the entry point was reported.
  ASSERT_EQ(vn::warnings().size(), 1u);
  EXPECT_TRUE(vn::warnings().front().has("tessaldictionary:mapping:ListElementSkipped"));

  const qvArray list = vn::mi::getProperty(mapping->toM(), "OutputFunctionMappings");
  EXPECT_EQ(list.numel(), 1u);
  EXPECT_TRUE(list.isHeterogeneous()) << "function mappings are heterogeneous";
}

// A deleted element is treated more strictly than one of the wrong class: it makes the whole
// assignment raise, and nothing of the refused array stays in the list.
TEST_F(ModelMappingScriptTest, AListSetterGivenADeletedElementAppendsNone) {
  const qvArray fresh = vn::mi::construct("Vantor.CppModelMapping.PeriodicFunctionMapping");
  const qvArray deleted = vn::mi::construct("Vantor.CppModelMapping.PeriodicFunctionMapping");
  // Puts the object into the list so that destroy can delete it there. The value then refers to an
  // object that is gone, and the list is empty again before the call under test.
  vn::mi::setProperty(mapping->toM(), "OutputFunctionMappings", deleted);
  auto& list = mapping->getOutputFcnsVecMutable();
  list.destroy(list.front());
  qvArray both = qvArray::objects("Vantor.CppModelMapping.PeriodicFunctionMapping", 1, 2);
  // The usable element goes first on purpose. A setter that appended as it checked would have
  // listed it before meeting the deleted one at index 1, and the list would not be empty at the
  // end.
  both.setObject(0, fresh.objectRef(0));
  both.setObject(1, deleted.objectRef(0));
  EXPECT_THROW(vn::mi::setProperty(mapping->toM(), "OutputFunctionMappings", both), vn::IException);
  EXPECT_TRUE(list.empty());
}

// The message names the class of the element handed over, which its array may not share.
TEST_F(ModelMappingScriptTest, AWrongElementIsNamedByItsOwnClass) {
  const qvArray reference = vn::mi::construct("Vantor.CppModelMapping.CppClassReference");
  // The array is declared with the class DataDefaults but holds a CppClassReference. Only because
  // the two differ can the message show which of them it was taken from.
  qvArray disguised = qvArray::objects("Vantor.CppModelMapping.DataDefaults", 1, 1);
  disguised.setObject(0, reference.objectRef(0));
  const vn::Diagnostic error = vantor_test::raised(
      [&] { vn::mi::setProperty(mapping->toM(), "DefaultsMapping", disguised); });
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.front().id(), "tessaldictionary:mapping:WrongObjectClass");
  EXPECT_NE(error.message().find("value of class \"Vantor.CppModelMapping.CppClassReference\""),
            std::string::npos)
      << error.message();
}

// Scripts call the methods in this order of declaration; each takes the mapping first.
TEST_F(ModelMappingScriptTest, TheMethodsInTheirOrder) {
  // Gathers the names in the order the class object gives them, so that a method added, removed or
  // moved changes the vector and fails the comparison.
  std::vector<std::string> names;
  for (const vn::mi::MethodInfo& method : CppModelMapping::getObexClass().methods()) {
    names.push_back(method.name);
    // The private delete is exempt from the check of the first input. Any other method has to
    // declare at least one input, since front() is read without a test for empty.
    if (!method.isPrivateDelete) {
      EXPECT_EQ(method.inputs.front(), scriptClassName<CppModelMapping>) << method.name;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "delete", "unmapInports", "unmapOutports", "addVantorFunctionMapping",
                       "removeVantorFunctionMapping", "addOutputFunctionMapping", "sync",
                       "sync_VnFunctionAndCallers", "unmap", "unmapFcnCalls",
                       "allowedDeploymentTypes", "allowedPropertyValues"}));
}

// The script method takes the mapping, an element category and a property name. Five categories
// share the same two values for DataAccess, in this order, while a property name it does not
// support raises and returns no empty list.
TEST_F(ModelMappingScriptTest, AllowedPropertyValues) {
  const qvArray self = mapping->toM();
  for (const char* type :
       {"Inports", "Outports", "ModelParameterArguments", "Parameters", "InternalData"}) {
    const auto values = vn::mi::callMethod(
        "allowedPropertyValues", {self, qvArray::text(type), qvArray::text("DataAccess")});
    EXPECT_EQ(values.at(0).toTextVector(), (std::vector<std::u16string>{u"Direct", u"Pointer"}))
        << type;
  }
  const auto visibility = vn::mi::callMethod(
      "allowedPropertyValues",
      {self, qvArray::text("ModelParameterArguments"), qvArray::text("DataVisibility")});
  EXPECT_EQ(visibility.at(0).numel(), 4u)
      << "scripts see every visibility of model parameter arguments";
  const vn::Diagnostic error = vantor_test::raised([&] {
    vn::mi::callMethod("allowedPropertyValues",
                       {self, qvArray::text("Inports"), qvArray::text("Colour")});
  });
  ASSERT_FALSE(error.empty());
  EXPECT_NE(error.message().find("Unsupported property: Colour"), std::string::npos);
  // The number is matched as text within the message, so changing it in the code that raises means
  // changing it here too.
  EXPECT_NE(error.message().find("1335"), std::string::npos);
}

// The type of the block picks the class of its mapping, and a block of no mapped type gives null.
// Four calls for three blocks leave two mappings with the manager: the repeat for the outport
// returns the first one, and the third block adds none.
TEST_F(ModelMappingScriptTest, CreateOrGetBlockMappingByBlockType) {
  VNBlock& out = model->addBlock(port(VN_BLOCK_OUTPORT, u"Out1", 1));
  VNBlock& in = model->addBlock(port(VN_BLOCK_INPORT, u"In1", 1));
  // The type stays at the spec's default, which here stands for a block that has no mapping.
  VNBlockSpec gain;
  gain.name = u"G";
  VNBlock& other = model->addBlock(gain);

  BlockMapping* first = mapping->createOrGetBlockMapping(&out);
  EXPECT_NE(dynamic_cast<MessagePortMapping<Outport>*>(first), nullptr);
  EXPECT_EQ(mapping->createOrGetBlockMapping(&out), first);
  EXPECT_EQ(first->getParentMapping(), mapping);
  EXPECT_EQ(first->getBlock(), &out);
  // The mapping is not just returned: the manager also finds it by its block and the mapping key.
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(&out, "CppModelMapping"), first);
  EXPECT_NE(dynamic_cast<MessagePortMapping<Inport>*>(mapping->createOrGetBlockMapping(&in)),
            nullptr);
  EXPECT_EQ(mapping->createOrGetBlockMapping(&other), nullptr);
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 2u);
}

// A block mapping can live longer than the model mapping that lists it. Its parent must then read
// as null and not as a pointer to the deleted object.
TEST_F(ModelMappingScriptTest, ABlockMappingOutlivingItsParentReadsNoParent) {
  VNBlock& out = model->addBlock(port(VN_BLOCK_OUTPORT, u"Out1", 1));
  BlockMapping* kept = mapping->createOrGetBlockMapping(&out);
  mapping->getOutportVecMutable().append(kept);
  // Ownership moves from the manager to the unique_ptr. This has to come before the model mapping
  // is destroyed, because it keeps the block mapping alive so that its parent can still be asked
  // for.
  std::unique_ptr<mds::BlockMapping> taken = model->getMappingManager().removeBlockMapping(kept);
  // After this call the fixture's mapping pointer no longer refers to a live object, so the rest
  // of the test uses only the block mapping.
  model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
  EXPECT_EQ(kept->getParentMapping(), nullptr);
  taken.reset();  // leaves no list of a deleted mapping
}

// All events come first and all deletions after them. With three entries, the listener looks at
// all three on each event; if an entry were deleted right after its own event, the second event
// would already find the first entry gone.
TEST_F(ModelMappingScriptTest, UnmapInportsFiresForEveryEntryBeforeDeletingAny) {
  std::vector<qvArray> kept;
  for (int i = 1; i <= 3; ++i) {
    // Adding i to the character 0 gives the names In1 to In3. This works for single digits only,
    // so a longer loop would need another way to build the name.
    VNBlock& block = model->addBlock(
        port(VN_BLOCK_INPORT, (u"In" + std::u16string(1, char16_t(u'0' + i))).c_str(), i));
    // Creating the mapping registers it with the manager but does not list it. It is the append
    // that puts it where unmapInports looks.
    mapping->getInportVecMutable().append(mapping->createOrGetBlockMapping(&block));
    // A script value can still be asked whether its object was deleted, which a raw pointer to the
    // mapping could not answer afterwards.
    kept.push_back(mapping->getInportVecMutable().back()->toM());
  }
  int fired = 0;
  vn::mi::addListener(*mapping, "InportMappingEntityDeleted",
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        ++fired;
                        for (const qvArray& entry : kept)
                          EXPECT_FALSE(entry.objectRef(0).isDeleted());
                      });
  vn::mi::callMethod("unmapInports", {mapping->toM()});
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(mapping->getInportVecMutable().empty());
  for (const qvArray& entry : kept) EXPECT_TRUE(entry.objectRef(0).isDeleted());
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u)
      << "deleted mappings leave the table";

  // The listener is still attached, so a zero here means that unmapping an empty list, this time
  // called directly from C++, fires nothing.
  fired = 0;
  mapping->unmapInports();
  EXPECT_EQ(fired, 0);
}

// A listener of an entry's deletion event that empties the list again meets only the entries
// still listed: the entry is out of the list when its event fires, each entry's event fires once,
// and the list ends empty with every entry deleted.
TEST_F(ModelMappingScriptTest, AListenerThatEmptiesAPortListAgainMeetsOnlyWhatIsLeft) {
  using List = CppModelMapping::BlockMappingList& (CppModelMapping::*)();
  const struct {
    const char* method;
    const char* event;
    std::int32_t type;
    bool functionCall;  // the event fires on the entry
    List list;
  } cases[] = {
      {"unmapInports", "InportMappingEntityDeleted", VN_BLOCK_INPORT, false,
       &CppModelMapping::getInportVecMutable},
      {"unmapOutports", "OutportMappingEntityDeleted", VN_BLOCK_OUTPORT, false,
       &CppModelMapping::getOutportVecMutable},
      {"unmapFcnCalls", "BlockBcnMappingEntityDeleted", VN_BLOCK_INPORT, true,
       &CppModelMapping::getFcnCallsVecMutable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    SetUp();
    CppModelMapping::BlockMappingList& list = (mapping->*c.list)();
    std::vector<qvArray> kept;
    std::vector<std::size_t> listedWhenFired;
    int fired = 0;
    const vn::mi::Listener emptyAgain = [&](vn::mi::Handle& source, const std::string&,
                                            const obex::COSEventData&) {
      if (c.functionCall) {
        EXPECT_FALSE(list.containsHandle(&source));
      }
      listedWhenFired.push_back(list.size());
      if (++fired <= 10) vn::mi::callMethod(c.method, {mapping->toM()});  // bounded on a fault
    };
    for (int i = 1; i <= 3; ++i) {
      VNBlockSpec spec = port(c.type, (u"P" + std::u16string(1, char16_t(u'0' + i))).c_str(), i);
      spec.outputFunctionCall = c.functionCall;
      BlockMapping* entry = mapping->createOrGetBlockMapping(&model->addBlock(spec));
      list.append(entry);
      kept.push_back(entry->toM());
      if (c.functionCall) vn::mi::addListener(*entry, c.event, emptyAgain);
    }
    if (!c.functionCall) vn::mi::addListener(*mapping, c.event, emptyAgain);
    vn::mi::callMethod(c.method, {mapping->toM()});
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(listedWhenFired, (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_TRUE(list.empty());
    for (const qvArray& entry : kept) EXPECT_TRUE(entry.objectRef(0).isDeleted());
    EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
  }
}

// Unlike unmapInports, which deletes its entries even while script values refer to them, unmap
// gives function mappings away. An entry that a script value holds lives on with the script as its
// owner, and an entry that nothing holds is deleted.
TEST_F(ModelMappingScriptTest, UnmapHandsTheEntriesToTheScriptingSide) {
  mapping->getInitializationFcnsVecMutable().append(new EntryPointMapping(u"Initialize"));
  mapping->getOutputFcnsVecMutable().append(new PeriodicFunctionMapping(u"Step"));
  // This value has to exist before unmap runs, since it is the reference that keeps the initialize
  // entry alive. The Step entry gets none, so the two entries cover both outcomes.
  const qvArray heldByScript = mapping->getInitializationFcnsVecMutable().front()->toM();
  // Watching the control block does not count as a script reference.
  const std::shared_ptr<vn::mi::HandleControl> unreferenced =
      mapping->getOutputFcnsVecMutable().front()->control();
  mapping->unmap();
  EXPECT_TRUE(mapping->getInitializationFcnsVecMutable().empty());
  EXPECT_TRUE(mapping->getOutputFcnsVecMutable().empty());
  EXPECT_FALSE(heldByScript.objectRef(0).isDeleted()) << "a script still refers to it";
  EXPECT_EQ(heldByScript.objectAt(0).owner(), vn::mi::Owner::Script);
  EXPECT_EQ(unreferenced->object, nullptr) << "nothing refers to it, so it is gone";
}

// A subsystem is relevant only as a Vantor function: F is marked as one and S is not, although
// both have the same block type. An inport is relevant as it is.
TEST_F(ModelMappingScriptTest, RelevantBlockTypesAndTheFunctionMap) {
  VNBlockSpec function;
  function.type = VN_BLOCK_SUBSYSTEM;
  function.name = u"F";
  function.isVantorFunction = true;
  function.functionName = u"f";
  VNBlockSpec plain;
  plain.type = VN_BLOCK_SUBSYSTEM;
  plain.name = u"S";
  VNBlock& f = model->addBlock(function);
  VNBlock& s = model->addBlock(plain);
  VNBlock& in = model->addBlock(port(VN_BLOCK_INPORT, u"In1", 1));
  EXPECT_TRUE(CppModelMapping::isRelevantBlockType(&f));
  EXPECT_FALSE(CppModelMapping::isRelevantBlockType(&s));
  EXPECT_TRUE(CppModelMapping::isRelevantBlockType(&in));

  // Both maps keep the first entry for a block: the second name and the second parent are ignored
  // and do not overwrite. After removal, a lookup gives an empty name or a null parent and does
  // not raise.
  mapping->addToFunctionMap(&f, u"first");
  mapping->addToFunctionMap(&f, u"second");
  EXPECT_EQ(mapping->findFcnNameFromFunctionMap(&f), u"first");
  mapping->removeFromFunctionMap(&f);
  EXPECT_EQ(mapping->findFcnNameFromFunctionMap(&f), u"");
  mapping->addBlockToParentSSMap(&in, &s);
  mapping->addBlockToParentSSMap(&in, &f);
  EXPECT_EQ(mapping->findParentSSFromMap(&in), &s);
  mapping->removeFromBlockToParentSSMap(&in);
  EXPECT_EQ(mapping->findParentSSFromMap(&in), nullptr);
}

// Builds the prototype through construct and setProperty, so that addVantorFunctionMapping
// receives the kind of value a script would pass.
qvArray prototypeValue(const char* text) {
  const qvArray prototype = vn::mi::construct("Vantor.CppModelMapping.FunctionPrototype");
  vn::mi::setProperty(prototype, "Prototype", qvArray::text(text));
  return prototype;
}

// Follows the name f through an add, a second add with another prototype, the removal of a name
// never mapped and its own removal. These four calls must log just two events, one for the first
// add and one for the last removal.
TEST_F(ModelMappingScriptTest, VantorFunctionMappingsByName) {
  EventLog log;
  log.listen(*mapping, "EPFMappingEntityAdded");
  log.listen(*mapping, "EPFMappingEntityDeleted");
  const qvArray self = mapping->toM();
  const qvArray added = vn::mi::callMethod("addVantorFunctionMapping",
                                           {self, qvArray::text("f"), prototypeValue("y = f(u)")})
                            .at(0);
  const qvArray again = vn::mi::callMethod("addVantorFunctionMapping",
                                           {self, qvArray::text("f"), prototypeValue("z = f(u)")})
                            .at(0);
  EXPECT_EQ(&added.objectAt(0), &again.objectAt(0))
      << "a name already mapped is mapped again, not added";
  ASSERT_EQ(mapping->getVnFcnsVecMutable().size(), 1u);
  EXPECT_EQ(mapping->getVnFcnsVecMutable().front()->getParentMapping(), mapping);

  // Removing a name that is not mapped does nothing: it neither raises nor fires the deleted
  // event.
  vn::mi::callMethod("removeVantorFunctionMapping", {self, qvArray::text("nothing")});
  vn::mi::callMethod("removeVantorFunctionMapping", {self, qvArray::text("f")});
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].name, "EPFMappingEntityAdded");
  EXPECT_EQ(log.entries[0].source, "f");
  EXPECT_EQ(log.entries[1].name, "EPFMappingEntityDeleted");

  // The script kept the removed mapping's value: it is still the live object, now the script's.
  EXPECT_EQ(vn::mi::getProperty(added, "VantorFunctionName").toUtf8(), "f");
  EXPECT_EQ(added.objectAt(0).owner(), vn::mi::Owner::Script);
}

TEST_F(ModelMappingScriptTest, ARemovedMappingNobodyHoldsIsGone) {
  auto* prototype = new FunctionPrototype();
  // Watches through the control block because a value from toM() would count as a reference and
  // keep the mapping alive, as the held value does in the test above.
  const std::shared_ptr<vn::mi::HandleControl> watched =
      mapping->addVantorFunctionMapping(u"g", prototype)->control();
  mapping->removeVantorFunctionMapping(u"g");
  EXPECT_EQ(watched->object, nullptr);
}

// The outputFunctionCall flag decides the class: with it an inport gets a BlockFcnMapping, where a
// plain inport gets a MessagePortMapping. Such mappings have a list and an unmap method of their
// own.
TEST_F(ModelMappingScriptTest, FunctionCallInportsGetBlockFunctionMappings) {
  VNBlockSpec tick = port(VN_BLOCK_INPORT, u"Tick", 1);
  tick.outputFunctionCall = true;
  VNBlock& block = model->addBlock(tick);
  BlockMapping* created = mapping->createOrGetBlockMapping(&block);
  ASSERT_NE(dynamic_cast<BlockFcnMapping*>(created), nullptr);
  mapping->getFcnCallsVecMutable().append(created);
  // Held only to see the deletion afterwards. The reference does not save the mapping, because
  // unmapFcnCalls deletes its entries as unmapInports does.
  const qvArray kept = created->toM();
  int fired = 0;
  // The block mapping itself fires this event, whereas the deletion of a plain inport mapping is
  // announced by the model mapping. The listener therefore sits on the entry and checks that it is
  // the source.
  vn::mi::addListener(*created, "BlockBcnMappingEntityDeleted",
                      [&](vn::mi::Handle& source, const std::string&, const obex::COSEventData&) {
                        EXPECT_EQ(&source, created);
                        ++fired;
                      });
  vn::mi::callMethod("unmapFcnCalls", {mapping->toM()});
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(kept.objectRef(0).isDeleted());
}

// The script passes no name, and the periodic function mapping that is added is called Step.
TEST_F(ModelMappingScriptTest, AddOutputFunctionMappingFromAScript) {
  vn::mi::callMethod("addOutputFunctionMapping", {mapping->toM()});
  ASSERT_EQ(mapping->getOutputFcnsVecMutable().size(), 1u);
  EXPECT_EQ(mapping->getOutputFcnsVecMutable().front()->getVantorEntryPointFunctionName(), u"Step");
}

}  // namespace
}  // namespace codemapping_cpp::testing
