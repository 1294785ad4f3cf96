/*
 * Checks models and their blocks: the order in which blocks are listed, paths, handles, SIDs,
 * names, the rules that block specs must meet, settings and lifetime. Most block tests start from
 * one small tree and change it, then look at both the result and what must have stayed the same.
 * Refusals are recognised by the id of the diagnostic they raise. Two tests build an extremely
 * deep model to show that walks over it do not recurse, and the lifetime tests make their own
 * models because they depend on which ones are loaded.
 */
#include "vantor/model.hpp"

#include <gtest/gtest.h>

#include "vantor/codespecifications.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/edits.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/sidservice.hpp"

#include "test_support.hpp"

namespace {

using vantor_test::spec;

// m: In1, Sub { Gain, Inner { Const } }, Out1
class ModelTest : public ::testing::Test {
 protected:
  // Blocks get SIDs in the order they are made: In1 is 1, Sub 2, Gain 3, Inner 4, Const 5 and Out1
  // 6. Tests below rely on these numbers.
  ModelTest()
      : model(std::make_unique<VNRootBD>(u"m")),
        in(model->addBlock(spec(VN_BLOCK_INPORT, u"In1", 1))),
        sub(model->addBlock(spec(VN_BLOCK_SUBSYSTEM, u"Sub"))),
        gain(sub.addChild(spec(VN_BLOCK_GAIN, u"Gain"))),
        inner(sub.addChild(spec(VN_BLOCK_SUBSYSTEM, u"Inner"))),
        constant(inner.addChild(spec(VN_BLOCK_CONSTANT, u"Const"))),
        out(model->addBlock(spec(VN_BLOCK_OUTPORT, u"Out1", 1))) {}

  // Members are initialised in the order declared here, whatever the constructor's list says: the
  // model comes before its blocks, and each subsystem before what is put into it. Reordering them
  // would use unbound references and change the SIDs.
  std::unique_ptr<VNRootBD> model;
  // These references end with their blocks. A test that removes a block or resets the model must
  // take the handles it needs beforehand.
  VNBlock& in;
  VNBlock& sub;
  VNBlock& gain;
  VNBlock& inner;
  VNBlock& constant;
  VNBlock& out;
};

TEST_F(ModelTest, GraphsKeepGraphicalOrder) {
  // Counts the root graph alone: In1, Sub and Out1. The listing of all blocks below goes depth
  // first, each subsystem directly followed by its contents.
  ASSERT_EQ(model->blocks().size(), 3u);
  EXPECT_EQ(&vantor_test::blockAt(model->blocks(), 1), &sub);
  EXPECT_EQ(model->allBlocks(), (std::vector<VNBlock*>{&in, &sub, &gain, &inner, &constant, &out}));
  EXPECT_EQ(constant.getParent(), &inner);
  EXPECT_TRUE(in.isRootLevel());
  EXPECT_FALSE(gain.isRootLevel());
  EXPECT_EQ(&constant.getRootBD(), model.get());
}

// Removing takes a block from the middle of its graph without a search; the rest keep their
// order and new blocks go last.
TEST_F(ModelTest, RemovingKeepsTheOrderOfTheRest) {
  // Lists anew at each call, so each check sees the state after the latest edit.
  const auto all = [this] { return model->allBlocks(); };
  model->removeBlock(in);  // first of the root graph
  EXPECT_EQ(all(), (std::vector<VNBlock*>{&sub, &gain, &inner, &constant, &out}));
  sub.removeChild(gain);  // first of a subsystem
  EXPECT_EQ(all(), (std::vector<VNBlock*>{&sub, &inner, &constant, &out}));
  // Last within Sub, which in the full listing is still ahead of Out1, because Sub's contents come
  // before its next sibling.
  VNBlock& later = sub.addChild(spec(VN_BLOCK_GAIN, u"Later"));
  VNBlock& last = model->addBlock(spec(VN_BLOCK_GAIN, u"Last"));
  EXPECT_EQ(all(), (std::vector<VNBlock*>{&sub, &inner, &constant, &later, &out, &last}));
  model->removeBlock(out);  // between two
  model->removeBlock(last);
  EXPECT_EQ(all(), (std::vector<VNBlock*>{&sub, &inner, &constant, &later}));
  EXPECT_EQ(model->blocks().size(), 1u);
  EXPECT_EQ(sub.children().size(), 2u);
}

TEST_F(ModelTest, HandlesResolveUntilTheBlockGoes) {
  EXPECT_EQ(Handle2Block(gain.getHandle()), &gain);
  EXPECT_EQ(Handle2RootBD(model->getHandle()), model.get());
  // Handles of models and of blocks do not stand in for each other: the wrong kind of lookup gives
  // null.
  EXPECT_EQ(Handle2Block(model->getHandle()), nullptr);
  EXPECT_EQ(Handle2RootBD(gain.getHandle()), nullptr);

  // Copied out first, because `sub` and `constant` refer to nothing once Sub is removed.
  const double subHandle = sub.getHandle();
  const double constantHandle = constant.getHandle();
  model->removeBlock(sub);
  EXPECT_EQ(Handle2Block(subHandle), nullptr);
  // Const sat two levels down, so removing a subsystem ends the handles of everything nested in
  // it, not just of its direct children.
  EXPECT_EQ(Handle2Block(constantHandle), nullptr);
  EXPECT_EQ(model->allBlocks(), (std::vector<VNBlock*>{&in, &out}));

  const VNBlock& again = model->addBlock(spec(VN_BLOCK_SUBSYSTEM, u"Sub"));  // name is free
  // A new block with the old name does not take over an old handle, so a stale handle cannot lead
  // to it.
  EXPECT_NE(again.getHandle(), subHandle);
  EXPECT_NE(again.getHandle(), constantHandle);
}

TEST_F(ModelTest, DestroyedModelResolvesNothing) {
  const double modelHandle = model->getHandle();
  const double blockHandle = constant.getHandle();
  model.reset();
  EXPECT_EQ(Handle2RootBD(modelHandle), nullptr);
  EXPECT_EQ(Handle2Block(blockHandle), nullptr);
}

// Subsystems nested as deep as code makes them, each inside the one before, and a Gain in the
// innermost: deeper than any recursion over them could go.
constexpr int kDepth = 200000;

// Makes 200000 subsystems and one Gain, 200001 blocks in all. They can share the name "S" because
// each lies in a graph of its own. SIDs follow the depth: the outermost is 1, the Gain 200001.
std::unique_ptr<VNRootBD> deeplyNestedModel() {
  auto model = std::make_unique<VNRootBD>(u"deep");
  VNBlock* inside = &model->addBlock(spec(VN_BLOCK_SUBSYSTEM, u"S"));
  // Starts at 1 because the outermost subsystem is already there.
  for (int depth = 1; depth < kDepth; ++depth)
    inside = &inside->addChild(spec(VN_BLOCK_SUBSYSTEM, u"S"));
  inside->addChild(spec(VN_BLOCK_GAIN, u"G"));
  return model;
}

// Listing, removing and destroying them takes no stack in proportion to the depth.
TEST(DeepModel, NestingOfAnyDepthIsListedRemovedAndDestroyed) {
  auto model = deeplyNestedModel();
  const double topHandle = model->blocks().front()->getHandle();
  // The deepest block is listed last, so this is the Gain, and its parent is the innermost
  // subsystem.
  const VNBlock* inside = model->allBlocks().back()->getParent();
  EXPECT_EQ(model->allBlocks().size(), kDepth + 1u);
  // "deep" has 4 characters and each of the 200000 levels adds 2, a slash and an "S".
  EXPECT_EQ(inside->getFullPath().size(), 4u + 2u * kDepth);
  // SID 100000 is the subsystem at level 100000. Removing it takes everything below, so the 99999
  // above it remain, which is kDepth / 2 - 1.
  VNBlock& half = *model->findBlockBySID(std::to_string(kDepth / 2));
  half.getParent()->removeChild(half);
  EXPECT_EQ(model->blockCount(), kDepth / 2 - 1u);
  // Destroys the 99999 subsystems that are still nested, so both removal and destruction are tried
  // on a deep chain.
  model.reset();
  EXPECT_EQ(Handle2Block(topHandle), nullptr);
}

// Edits and the compile step walk the blocks without recursion; a save refuses what the reader
// would refuse.
TEST(DeepModel, EditsCompilesAndSavesWalkWithoutRecursion) {
  auto model = deeplyNestedModel();
  const double topHandle = model->blocks().front()->getHandle();

  const auto compiled = vn::compile(*model);
  EXPECT_EQ(compiled->compiledBlockCount(), kDepth + 1u);
  EXPECT_EQ(compiled->getSystems().size(), kDepth + 1u);  // the root graph's and each subsystem's

  // The Gain counts as a level too, hence 200001 in the message and not 200000.
  const vn::Diagnostic refusal = vantor_test::raised([&] { vn::modelToText(*model); });
  ASSERT_FALSE(refusal.empty());
  EXPECT_EQ(refusal.front().id(), "vantor:modelfile:TooDeepToSave");
  EXPECT_NE(refusal.message().find("nest 200001 levels deep"), std::string::npos)
      << refusal.message();

  VNRootBD other(u"other");
  // Goes by handle and takes the whole nest along. The model left behind is empty, and the
  // returned reference is the block in its new model.
  VNBlock& moved = vn::edit::moveBlock(*model, topHandle, other);
  EXPECT_EQ(model->blockCount(), 0u);
  EXPECT_EQ(other.blockCount(), kDepth + 1u);
  // "other" and the final "/G" make 7 characters, and each subsystem between them adds 2.
  EXPECT_EQ(other.allBlocks().back()->getFullPath().size(), 7u + 2u * kDepth);
  vn::edit::removeBlock(other, moved.getHandle());
  EXPECT_EQ(other.blockCount(), 0u);
}

TEST_F(ModelTest, RemoveChildTakesItsContents) {
  const double constantHandle = constant.getHandle();
  sub.removeChild(inner);
  EXPECT_EQ(sub.children().size(), 1u);
  EXPECT_EQ(Handle2Block(constantHandle), nullptr);
  // `in` lies in the root graph, so it is not a child of Sub; the request is refused rather than
  // passed on to the right graph.
  EXPECT_EQ(vantor_test::raisedId([&] { sub.removeChild(in); }), "vantor:internal:AssertionFailed");
}

TEST_F(ModelTest, PathsDoubleSlashesAndFormatNewlines) {
  EXPECT_EQ(constant.getFullPath(), u"m/Sub/Inner/Const");
  // A slash inside a name is doubled so that it cannot be taken for the separator between names. A
  // newline stays in the full path and becomes a space in the formatted one.
  VNBlock& odd = inner.addChild(spec(VN_BLOCK_GAIN, u"a/b\nc"));
  EXPECT_EQ(odd.getFullPath(), u"m/Sub/Inner/a//b\nc");
  EXPECT_EQ(odd.getFormattedPath(), u"m/Sub/Inner/a//b c");
}

TEST_F(ModelTest, SidsAreUniqueAndStable) {
  EXPECT_EQ(in.getSID(), "1");
  EXPECT_EQ(out.getSID(), "6");
  // The name of the model, a colon and the SID.
  EXPECT_EQ(gain.getFullSID(), "m:3");

  VNBlockSpec loaded = spec(VN_BLOCK_GAIN, u"Loaded");
  // A SID given in the spec is kept, and numbering goes on from it: after 40 the next block gets
  // 41, even though 7 to 39 were never used.
  loaded.sid = "40";
  EXPECT_EQ(model->addBlock(loaded).getSID(), "40");
  EXPECT_EQ(model->addBlock(spec(VN_BLOCK_GAIN, u"Next")).getSID(), "41");
  EXPECT_EQ(model->nextSID(), "42");

  // The name is changed so that the repeated SID is the one thing wrong with the spec.
  loaded.name = u"Other";
  EXPECT_EQ(vantor_test::raisedId([&] { model->addBlock(loaded); }), "vantor:model:DuplicateSID");
  // In turn: zero, a leading zero, a letter, a sign, a fraction, and a number too large for 32
  // bits. A SID is a positive whole number written in its one plain form.
  for (const char* bad : {"0", "07", "x1", "-3", "1.5", "99999999999"}) {
    loaded.sid = bad;
    EXPECT_EQ(vantor_test::raisedId([&] { model->addBlock(loaded); }), "vantor:model:BadSID")
        << bad;
  }
  // The three from the fixture, Loaded and Next; none of the refused ones was added.
  EXPECT_EQ(model->blocks().size(), 5u);
}

TEST_F(ModelTest, BlockRulesRefuseBadSpecsAndChangeNothing) {
  VNBlockSpec periodic = spec(VN_BLOCK_GAIN, u"G");
  // The offset equals the first value, which is too much; GoodSpecsOfEveryAttribute has 0.005
  // against 0.01 accepted.
  periodic.sampleTime = {0.5, 0.5};
  VNBlockSpec fcnCallOutport = spec(VN_BLOCK_OUTPORT, u"O", 2);
  fcnCallOutport.outputFunctionCall = true;
  VNBlockSpec namedGain = spec(VN_BLOCK_GAIN, u"G");
  namedGain.functionName = u"f";
  VNBlockSpec vantorGain = spec(VN_BLOCK_GAIN, u"G");
  vantorGain.isVantorFunction = true;

  // Each spec breaks a single rule, so the id expected does not depend on the order in which the
  // rules are checked. The last name ends in half of a surrogate pair, which is not valid UTF-16.
  const std::pair<VNBlockSpec, const char*> cases[] = {
      {spec(VN_BLOCK_INPORT, u"In2", 0), "vantor:model:BadPortNumber"},
      {spec(VN_BLOCK_OUTPORT, u"Out2", -1), "vantor:model:BadPortNumber"},
      {spec(VN_BLOCK_GAIN, u"G", 1), "vantor:model:AttributeNotForType"},
      {fcnCallOutport, "vantor:model:AttributeNotForType"},
      {namedGain, "vantor:model:AttributeNotForType"},
      {vantorGain, "vantor:model:AttributeNotForType"},
      {periodic, "vantor:model:BadSampleTime"},
      {spec(VN_BLOCK_GAIN, u""), "vantor:model:EmptyBlockName"},
      {spec(12345, u"X"), "vantor:model:UnknownBlockType"},
      {spec(VN_BLOCK_GAIN, u"In1"), "vantor:model:DuplicateBlockName"},
      {spec(VN_BLOCK_GAIN, u"bad\xD800"), "vantor:text:InvalidUTF16"},
  };
  // Compares the blocks themselves and their order, so a refused block that was added and taken
  // out again at the cost of the order would show.
  const auto before = model->allBlocks();
  for (const auto& [bad, id] : cases) {
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): misreads a captured structured binding
    EXPECT_EQ(vantor_test::raisedId([&] { model->addBlock(bad); }), id) << "expected " << id;
  }
  EXPECT_EQ(model->allBlocks(), before);
  // A Gain holds no graph, so it cannot take children, however good the spec is.
  EXPECT_EQ(vantor_test::raisedId([&] { gain.addChild(spec(VN_BLOCK_GAIN, u"X")); }),
            "vantor:model:NotASubsystem");
}

// The counterpart of the refusals above: the same attributes on the types that may have them. A
// function name fits both a subsystem and a function caller.
TEST_F(ModelTest, GoodSpecsOfEveryAttribute) {
  VNBlockSpec trigger = spec(VN_BLOCK_INPORT, u"Trigger", 2);
  trigger.outputFunctionCall = true;
  trigger.sampleTime = {0.01, 0.005};
  VNBlockSpec function = spec(VN_BLOCK_SUBSYSTEM, u"Fcn");
  function.isVantorFunction = true;
  function.functionName = u"compute";
  VNBlockSpec caller = spec(VN_BLOCK_FUNCTION_CALLER, u"Call");
  caller.functionName = u"compute";

  const VNBlock& t = model->addBlock(trigger);
  const VNBlock& f = model->addBlock(function);
  const VNBlock& c = sub.addChild(caller);
  EXPECT_TRUE(t.isRootFunctionCallInport());
  EXPECT_FALSE(in.isRootFunctionCallInport());
  EXPECT_EQ(t.getSampleTime().offset, 0.005);
  EXPECT_TRUE(f.isVantorFunction());
  EXPECT_FALSE(sub.isVantorFunction());
  EXPECT_EQ(c.getFunctionName(), u"compute");
  EXPECT_EQ(t.getPortNumber(), 2);
}

TEST_F(ModelTest, LibraryReferencesHoldTheirContents) {
  VNBlockSpec linked = spec(VN_BLOCK_SUBSYSTEM, u"Linked");
  linked.libraryReference = u"lib/Controller";
  VNBlock& reference = model->addBlock(linked);
  VNBlock& nested = reference.addChild(spec(VN_BLOCK_SUBSYSTEM, u"Nested"));
  // Its parent is an ordinary subsystem, and the reference is one level further up. An answer
  // taken from the direct parent alone would be wrong here.
  VNBlock& deep = nested.addChild(spec(VN_BLOCK_INPORT, u"In1", 1));

  EXPECT_TRUE(reference.isLibraryReference());
  EXPECT_FALSE(reference.isWithinLibraryReference());  // the reference itself is not inside one
  EXPECT_TRUE(nested.isWithinLibraryReference());
  EXPECT_TRUE(deep.isWithinLibraryReference());
  EXPECT_FALSE(constant.isWithinLibraryReference());
  EXPECT_TRUE(MappingServicesUtil::isBlockWithinLibraryReference(&deep));
  EXPECT_FALSE(MappingServicesUtil::isBlockWithinLibraryReference(&in));
  // Null is answered with false, not refused.
  EXPECT_FALSE(MappingServicesUtil::isBlockWithinLibraryReference(nullptr));
}

// A DDS port needs three things: it lies in the root graph, it has a topic, and it does not emit
// function calls. `trigger`, `innerPort` and `in` each lack one of them.
TEST_F(ModelTest, KindsOfPortAndDataTransfer) {
  VNBlockSpec speed = spec(VN_BLOCK_INPORT, u"Speed", 2);
  speed.ddsTopic = "VehicleSpeed";
  VNBlockSpec command = spec(VN_BLOCK_OUTPORT, u"Command", 2);
  command.ddsTopic = "Cmd";
  command.ddsProfile = "Reliable";
  VNBlockSpec trigger = spec(VN_BLOCK_INPORT, u"Trigger", 3);
  trigger.outputFunctionCall = true;
  trigger.ddsTopic = "Tick";
  VNBlockSpec innerPort = spec(VN_BLOCK_INPORT, u"InnerIn", 1);
  // The topic is accepted on a nested port; it just does not make it a DDS port.
  innerPort.ddsTopic = "Inner";
  const VNBlock& s = model->addBlock(speed);
  const VNBlock& c = model->addBlock(command);
  const VNBlock& t = model->addBlock(trigger);
  const VNBlock& i = sub.addChild(innerPort);
  const VNBlock& rt = model->addBlock(spec(VN_BLOCK_RATE_TRANSITION, u"RT"));

  EXPECT_TRUE(s.isDDSPort());
  EXPECT_TRUE(c.isDDSPort());
  EXPECT_FALSE(t.isDDSPort());   // emits function calls, no messages
  EXPECT_FALSE(i.isDDSPort());   // not a root port
  EXPECT_FALSE(in.isDDSPort());  // no topic
  EXPECT_EQ(s.getDDSProfile(), "(default)");
  EXPECT_EQ(c.getDDSProfile(), "Reliable");
  EXPECT_TRUE(rt.isDataTransferCapable());
  EXPECT_FALSE(in.isDataTransferCapable());
  EXPECT_FALSE(sub.isDataTransferCapable());
}

TEST_F(ModelTest, NewAttributesOnlyForTheirTypes) {
  VNBlockSpec linkedGain = spec(VN_BLOCK_GAIN, u"G");
  linkedGain.libraryReference = u"lib/G";
  VNBlockSpec topicGain = spec(VN_BLOCK_GAIN, u"G");
  topicGain.ddsTopic = "T";
  VNBlockSpec profiledSub = spec(VN_BLOCK_SUBSYSTEM, u"S");
  profiledSub.ddsProfile = "P";
  for (const VNBlockSpec& bad : {linkedGain, topicGain, profiledSub}) {
    EXPECT_EQ(vantor_test::raisedId([&] { model->addBlock(bad); }),
              "vantor:model:AttributeNotForType");
  }
  // Still the fixture's three, so the refused specs left nothing behind.
  EXPECT_EQ(model->blocks().size(), 3u);
}

TEST_F(ModelTest, BlocksByGraphAndName) {
  // A null parent stands for the root graph; the search does not go down into subsystems.
  EXPECT_EQ(model->findBlock(nullptr, u"In1"), &in);
  EXPECT_EQ(model->findBlock(&sub, u"Inner"), &inner);
  EXPECT_EQ(model->findBlock(nullptr, u"Inner"), nullptr);  // not in the root graph
  // Renaming must move the entry: the new name is found at once and the old one no longer.
  gain.setName(u"Renamed");
  EXPECT_EQ(model->findBlock(&sub, u"Renamed"), &gain);
  EXPECT_EQ(model->findBlock(&sub, u"Gain"), nullptr);
  model->removeBlock(out);
  EXPECT_EQ(model->findBlock(nullptr, u"Out1"), nullptr);
}

TEST_F(ModelTest, SIDServiceAnswersFromTheBlocks) {
  EXPECT_EQ(SIDServiceVN::getCompactSID(&gain), "3");
  EXPECT_EQ(SIDServiceVN::getFullSID(&gain), "m:3");
  // Without a block the answer is an empty string, so callers need no null check of their own but
  // must expect it.
  EXPECT_EQ(SIDServiceVN::getCompactSID(nullptr), "");
  EXPECT_EQ(SIDServiceVN::getFullSID(nullptr), "");
}

TEST_F(ModelTest, NamesAreUniquePerGraph) {
  EXPECT_NO_THROW(sub.addChild(spec(VN_BLOCK_GAIN, u"In1")));  // another graph
  // Inner is a sibling of Gain, so the name is taken, while In1 above was free in this graph. The
  // refused rename leaves the old name in place.
  EXPECT_EQ(vantor_test::raisedId([&] { gain.setName(u"Inner"); }),
            "vantor:model:DuplicateBlockName");
  EXPECT_EQ(gain.getName(), u"Gain");
  gain.setName(u"Gain2");
  EXPECT_EQ(gain.getFullPath(), u"m/Sub/Gain2");
  EXPECT_NO_THROW(sub.addChild(spec(VN_BLOCK_GAIN, u"Gain")));  // the old name is free
  EXPECT_EQ(vantor_test::raisedId([&] { gain.setName(u""); }), "vantor:model:EmptyBlockName");
}

TEST_F(ModelTest, EditsMarkTheModelDirty) {
  // Cleared before each edit, because the fixture's own edits, and then the rename, would
  // otherwise hide whether the next one sets the flag.
  model->setDirty(false);
  gain.setName(u"G");
  EXPECT_TRUE(model->isDirty());
  model->setDirty(false);
  model->removeBlock(out);
  EXPECT_TRUE(model->isDirty());
}

TEST(ModelLifetime, MarkingAsChangedNeedsALiveModel) {
  VNRootBD model(u"m");
  // An empty optional means success. Failure comes back as a diagnostic in the return value and is
  // not raised.
  EXPECT_EQ(sbd_dirtyNotUpdatingBlockMTimes(&model, true), std::nullopt);
  EXPECT_TRUE(model.isDirty());
  EXPECT_EQ(sbd_dirtyNotUpdatingBlockMTimes(&model, false), std::nullopt);
  EXPECT_FALSE(model.isDirty());
  // A null model is the failure case; ASSERT stops the test before the empty optional would be
  // dereferenced.
  const auto missing = sbd_dirtyNotUpdatingBlockMTimes(nullptr, true);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->has("vantor:model:NoModelToMark"));
}

TEST(ModelSettings, EveryKnownSettingStartsAtItsDefault) {
  const VNRootBD model(u"m");
  // Goes over the table of known settings, so a setting added there is covered without a change
  // here.
  for (const auto& setting : knownSettings()) {
    EXPECT_EQ(model.getSetting(setting.name), setting.defaultValue) << setting.name;
  }
  // The defaults taken together describe C++ class generation; SetAndRefuse shows that another
  // packaging alone turns the answer to false.
  EXPECT_TRUE(VNRootBDAPI::isCppClassGeneration(model));
  EXPECT_EQ(model.getStringSetting("TargetLang"), "C++");
  EXPECT_TRUE(model.getBoolSetting("CombineOutputUpdateFcns"));
}

TEST(ModelSettings, SetAndRefuse) {
  VNRootBD model(u"m");
  model.setSetting("CodeInterfacePackaging", std::string("Reusable function"));
  EXPECT_FALSE(VNRootBDAPI::isCppClassGeneration(model));
  EXPECT_TRUE(model.isDirty());

  model.setDirty(false);
  // Setting the value a setting already has is no change, so it must not mark the model dirty.
  model.setSetting("AutosarCompliant", false);  // the value it has
  EXPECT_FALSE(model.isDirty());

  EXPECT_EQ(vantor_test::raisedId([&] { model.setSetting("Colour", true); }),
            "vantor:model:UnknownSetting");
  EXPECT_EQ(vantor_test::raisedId([&] { model.getSetting("Colour"); }),
            "vantor:model:UnknownSetting");
  // A setting keeps its type: a number is not converted to a bool, and reading a setting as
  // another type is refused under the same id.
  EXPECT_EQ(vantor_test::raisedId([&] { model.setSetting("AutosarCompliant", 1.0); }),
            "vantor:model:BadSettingValue");
  EXPECT_EQ(vantor_test::raisedId([&] { model.getDoubleSetting("Solver"); }),
            "vantor:model:BadSettingValue");
  // The refused number did not overwrite the value set before.
  EXPECT_FALSE(model.getBoolSetting("AutosarCompliant"));
}

TEST(ModelLifetime, LoadedModelsOldestFirst) {
  auto first = std::make_unique<VNRootBD>(u"a");
  auto second = std::make_unique<VNRootBD>(u"b");
  auto third = std::make_unique<VNRootBD>(u"c");
  EXPECT_EQ(loadedRootBDs(), (std::vector<VNRootBD*>{first.get(), second.get(), third.get()}));
  // Takes one from the middle, so the order of the two that remain is checked as well.
  second.reset();
  EXPECT_EQ(loadedRootBDs(), (std::vector<VNRootBD*>{first.get(), third.get()}));
}

// Two loaded models may share a name. Lookup by name then gives the older one until it goes, and
// the newer after that.
TEST(ModelLifetime, ModelsAndFullSIDsByNameOldestFirst) {
  auto older = std::make_unique<VNRootBD>(u"a");
  auto other = std::make_unique<VNRootBD>(u"b");
  auto newer = std::make_unique<VNRootBD>(u"a");
  const VNBlock& olderGain = older->addBlock(spec(VN_BLOCK_GAIN, u"G"));
  const VNBlock& newerGain = newer->addBlock(spec(VN_BLOCK_GAIN, u"G"));
  EXPECT_EQ(findLoadedRootBD(u"a"), older.get());
  EXPECT_EQ(findLoadedRootBD(u"b"), other.get());
  EXPECT_EQ(findLoadedRootBD(u""), nullptr);
  EXPECT_EQ(SIDServiceVN::getBlockFromFullSID("a:1"), &olderGain);
  // In turn: no such SID, no such model, no colon, a name that is not valid UTF-8, and an empty
  // model name. Each gives null and raises nothing.
  for (const char* unknown : {"a:2", "c:1", "a1", "\xff:1", ":1"})
    EXPECT_EQ(SIDServiceVN::getBlockFromFullSID(unknown), nullptr) << unknown;

  older.reset();
  EXPECT_EQ(findLoadedRootBD(u"a"), newer.get());
  // Each model numbers its own blocks from 1, so the same full SID now leads to the other model's
  // block.
  EXPECT_EQ(SIDServiceVN::getBlockFromFullSID("a:1"), &newerGain);
  newer.reset();
  EXPECT_EQ(findLoadedRootBD(u"a"), nullptr);
  EXPECT_EQ(findLoadedRootBD(u"b"), other.get());
}

TEST(ModelLifetime, DestructionStagesAndNames) {
  VNRootBD model(u"m");
  // A live model is at stage 0; destruction raises the number, and model mappings see 2 as they
  // go.
  EXPECT_EQ(model.getDestroyStage(), 0);
  EXPECT_EQ(model.getDisplayName(), u"m");
  EXPECT_EQ(model.getMappingManager().getParentBd(), &model);
}

TEST(BlockTypes, NamesRoundTrip) {
  for (std::int32_t code : {VN_BLOCK_FUNCTION_CALLER, VN_BLOCK_INPORT, VN_BLOCK_OUTPORT,
                            VN_BLOCK_SUBSYSTEM, VN_BLOCK_RATE_TRANSITION, VN_BLOCK_GAIN,
                            VN_BLOCK_CONSTANT, VN_BLOCK_MODEL_REFERENCE, VN_BLOCK_CHART}) {
    // ASSERT and not EXPECT, because the name is passed on in the next line and must not be null
    // there.
    ASSERT_NE(blockTypeName(code), nullptr) << code;
    EXPECT_EQ(blockTypeFromName(blockTypeName(code)), code);
  }
  EXPECT_STREQ(blockTypeName(VN_BLOCK_SUBSYSTEM), "SubSystem");
  // The text is compared whole, so a new block type or another order in the table shows up here.
  EXPECT_EQ(blockTypeNames(),
            "Inport, Outport, SubSystem, FunctionCaller, RateTransition, Gain, Constant, "
            "ModelReference, Chart");
  // An unknown code gives null and an unknown name an empty optional. Names are matched with their
  // case, so "subsystem" is not "SubSystem".
  EXPECT_EQ(blockTypeName(1), nullptr);
  EXPECT_EQ(blockTypeFromName("subsystem"), std::nullopt);
}

}  // namespace
