// What a model holds for the compile step: sample times of every kind, charts, model
// references, partitions, reset events, task identifiers and the settings it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "vantor/codespecifications.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

#include "test_support.hpp"

namespace {

using vantor_test::raisedId;

// Fills in just the type and the name. A test that needs a function name, model file or sample
// time sets it on the returned spec before handing that to addBlock or addChild.
VNBlockSpec block(std::int32_t type, std::u16string name) {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = std::move(name);
  return spec;
}

VNBlockSpec withSampleTime(VNSampleTime sampleTime) {
  VNBlockSpec spec = block(VN_BLOCK_GAIN, u"G");
  spec.sampleTime = sampleTime;
  return spec;
}

// Checks each pair twice: by kind() alone, and by adding a gain that carries it. The two must
// agree, so {0.1, 0.05} is discrete and its block is accepted, while {0.1, 0.1} has no kind and
// its block is refused.
TEST(SampleTimeKinds, EveryPairHasOneKindOrNone) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    VNSampleTime sampleTime;
    std::optional<VNSampleTimeKind> kind;
  } cases[] = {
      {{}, VN_SAMPLE_TIME_INHERITED},
      {VNSampleTime::continuous(), VN_SAMPLE_TIME_CONTINUOUS},
      {VNSampleTime::constant(), VN_SAMPLE_TIME_CONSTANT},
      {VNSampleTime::triggered(), VN_SAMPLE_TIME_TRIGGERED},
      {{0.01, 0.0}, VN_SAMPLE_TIME_DISCRETE},
      {{0.1, 0.05}, VN_SAMPLE_TIME_DISCRETE},
      {{0.1, 0.1}, std::nullopt},  // the offset reaches the period
      {{0.1, -0.01}, std::nullopt},
      {{-2.0, 0.0}, std::nullopt},
      {{0.0, 0.5}, std::nullopt},  // continuous has no offset
      {{inf, 1.0}, std::nullopt},
      {{-1.0, 0.5}, std::nullopt},
      {{std::nan(""), 0.0}, std::nullopt},
  };
  for (const auto& [sampleTime, kind] : cases) {
    SCOPED_TRACE(testing::Message() << sampleTime.period << ", " << sampleTime.offset);
    EXPECT_EQ(sampleTime.kind(), kind);
    // A fresh model for each row, since every row adds a block named G.
    VNRootBD model(u"m");
    const std::string refused = raisedId([&] { model.addBlock(withSampleTime(sampleTime)); });
    EXPECT_EQ(refused, kind ? "" : "vantor:model:BadSampleTime");
  }
}

// The limit applies to a chart's direct children. A subsystem gets in only when marked as a
// function, and a gain refused directly under the chart is fine one level down, inside F.
TEST(Charts, HoldFunctionBlocksAndCallersOnly) {
  VNRootBD model(u"m");
  VNBlock& chart = model.addBlock(block(VN_BLOCK_CHART, u"Chart"));
  VNBlockSpec function = block(VN_BLOCK_SUBSYSTEM, u"F");
  function.isVantorFunction = true;
  function.functionName = u"f";
  VNBlock& defined = chart.addChild(function);
  VNBlock& inside = defined.addChild(block(VN_BLOCK_GAIN, u"K"));
  VNBlockSpec caller = block(VN_BLOCK_FUNCTION_CALLER, u"Call");
  caller.functionName = u"f";
  chart.addChild(caller);
  EXPECT_EQ(raisedId([&] { chart.addChild(block(VN_BLOCK_GAIN, u"G")); }),
            "vantor:model:NotForChart");
  EXPECT_EQ(raisedId([&] { chart.addChild(block(VN_BLOCK_SUBSYSTEM, u"Plain")); }),
            "vantor:model:NotForChart");
  // F and Call. K belongs to F and is not counted, and the two refused blocks must leave nothing
  // behind.
  EXPECT_EQ(chart.children().size(), 2u);

  VNBlock& outside = model.addBlock(block(VN_BLOCK_GAIN, u"Out"));
  // The chart itself, its direct child and a block two levels down all count as being in the
  // chart.
  for (const VNBlock* each : {&chart, &defined, &inside})
    EXPECT_TRUE(MappingServicesUtil::isChartixOrChild(each)) << vn::utf16ToUtf8(each->getName());
  EXPECT_FALSE(MappingServicesUtil::isChartixOrChild(&outside));
  EXPECT_FALSE(MappingServicesUtil::isChartixOrChild(nullptr));
}

TEST(FunctionMarks, VisibilityOnFunctionBlocksAndTheMarkOnFunctionsOnly) {
  VNRootBD model(u"m");
  VNBlockSpec exported = block(VN_BLOCK_SUBSYSTEM, u"F");
  exported.isVantorFunction = true;
  exported.functionName = u"f";
  exported.functionVisibility = VN_FUNCTION_EXPORTED;
  exported.doNotCheck = true;
  // The accepted case comes first: a function block may carry both a visibility and the doNotCheck
  // mark. The specs below each depart from it in type, function mark or visibility value.
  EXPECT_EQ(model.addBlock(exported).spec().functionVisibility, VN_FUNCTION_EXPORTED);

  VNBlockSpec plain = block(VN_BLOCK_SUBSYSTEM, u"S");
  plain.functionVisibility = VN_FUNCTION_SCOPED;  // not a function block
  VNBlockSpec odd = exported;
  // F is already in the model, so a new name leaves the visibility value as the one thing to
  // refuse.
  odd.name = u"F2";
  odd.functionVisibility = static_cast<VNFunctionVisibility>(3);
  VNBlockSpec gain = block(VN_BLOCK_GAIN, u"G");
  gain.doNotCheck = true;
  EXPECT_EQ(raisedId([&] { model.addBlock(plain); }), "vantor:model:BadFunctionVisibility");
  EXPECT_EQ(raisedId([&] { model.addBlock(odd); }), "vantor:model:BadFunctionVisibility");
  EXPECT_EQ(raisedId([&] { model.addBlock(gain); }), "vantor:model:AttributeNotForType");
}

// The defining block sits inside Sub, so the search for names has to go below the top level.
TEST(FunctionRecords, NameWhatTheModelDefinesAndCalls) {
  VNRootBD model(u"m");
  EXPECT_TRUE(model.definedFunctionNames().empty());
  EXPECT_TRUE(model.calledFunctionNames().empty());
  VNBlockSpec defines = block(VN_BLOCK_SUBSYSTEM, u"F");
  defines.isVantorFunction = true;
  defines.functionName = u"f";
  VNBlock& sub = model.addBlock(block(VN_BLOCK_SUBSYSTEM, u"Sub"));
  sub.addChild(defines);
  VNBlockSpec calls = block(VN_BLOCK_FUNCTION_CALLER, u"C");
  calls.functionName = u"g";
  VNBlock& caller = model.addBlock(calls);
  // Reuses the spec of the block just added. That block must go on calling g, so editing a spec
  // after addBlock may not reach the block made from it.
  calls.name = u"C2";
  calls.functionName = u"f";
  model.addBlock(calls);
  EXPECT_EQ(model.definedFunctionNames(), std::vector<std::u16string>{u"f"});
  // The caller of g was added first, yet f is expected first: the order of the result is not the
  // order of adding.
  EXPECT_EQ(model.calledFunctionNames(), (std::vector<std::u16string>{u"f", u"g"}));
  model.removeBlock(caller);
  EXPECT_EQ(model.calledFunctionNames(), std::vector<std::u16string>{u"f"});
}

// Builds the chain top to middle to leaf, then tries to close it from leaf, once back to top (a
// loop of three models) and once to middle (a loop of two).
TEST(ModelReferences, ReferenceLoadedModelsWithoutCycles) {
  auto leaf = std::make_shared<VNRootBD>(u"leaf");
  auto middle = std::make_shared<VNRootBD>(u"middle");
  VNRootBD top(u"top");
  VNBlockSpec reference = block(VN_BLOCK_MODEL_REFERENCE, u"Ref");
  // A file name is enough for addBlock to accept the block. The model itself is attached later,
  // through setReferencedModel.
  reference.modelFile = "middle.model.json";
  VNBlock& toMiddle = top.addBlock(reference);
  reference.modelFile = "leaf.model.json";
  VNBlock& toLeaf = middle->addBlock(reference);
  VNBlock& back = leaf->addBlock(reference);

  const std::uint64_t revision = top.getStructureRevision();
  toMiddle.setReferencedModel(middle);
  EXPECT_GT(top.getStructureRevision(), revision);
  toLeaf.setReferencedModel(leaf);
  EXPECT_EQ(toMiddle.getReferencedModel(), middle.get());
  // top lives on the stack, so the shared pointer made from this handle gets a deleter that does
  // nothing. With the default one, releasing it would delete a stack object.
  VNRootBD* topHandle = &top;
  EXPECT_EQ(raisedId([&] {
              back.setReferencedModel(std::shared_ptr<VNRootBD>(topHandle, [](VNRootBD*) {}));
            }),
            "vantor:model:ModelReferenceCycle");
  EXPECT_EQ(raisedId([&] { back.setReferencedModel(middle); }), "vantor:model:ModelReferenceCycle");
  EXPECT_EQ(back.getReferencedModel(), nullptr);
  // toLeaf already holds leaf. Replacing a reference is allowed as long as the new model closes no
  // loop, and x references nothing.
  EXPECT_EQ(raisedId([&] { toLeaf.setReferencedModel(std::make_shared<VNRootBD>(u"x")); }), "");

  VNBlock& gain = top.addBlock(block(VN_BLOCK_GAIN, u"G"));
  // leaf references nothing at this point, so a cycle can't be the reason here; the refusal comes
  // from the block's type.
  EXPECT_EQ(raisedId([&] { gain.setReferencedModel(leaf); }), "vantor:model:NotAModelReference");
  VNBlockSpec noFile = block(VN_BLOCK_MODEL_REFERENCE, u"NoFile");
  EXPECT_EQ(raisedId([&] { top.addBlock(noFile); }), "vantor:model:NoModelFile");
}

TEST(ModelReferences, AReferencedModelLivesWhileABlockReferencesIt) {
  VNRootBD top(u"top");
  VNBlockSpec reference = block(VN_BLOCK_MODEL_REFERENCE, u"Ref");
  reference.modelFile = "leaf.model.json";
  VNBlock& first = top.addBlock(reference);
  reference.name = u"Ref2";
  VNBlock& second = top.addBlock(reference);
  auto leaf = std::make_shared<VNRootBD>(u"leaf");
  // Taken as a plain number before leaf is reset, so the test can look the model up later without
  // owning a share of it.
  const double handle = leaf->getHandle();
  first.setReferencedModel(leaf);
  second.setReferencedModel(leaf);
  // Gives up the test's own share, leaving the two blocks as owners. Otherwise the model would
  // outlive the removal of both and the last check would fail.
  leaf.reset();
  top.removeBlock(first);
  EXPECT_NE(Handle2RootBD(handle), nullptr);
  top.removeBlock(second);
  EXPECT_EQ(Handle2RootBD(handle), nullptr);
}

// Each refused edit breaks one rule: a name already taken, even with another period; a name that
// is not an identifier; or a partition whose sample time is inherited or continuous.
TEST(PartitionsAndResetEvents, NamedOnceByIdentifiers) {
  VNRootBD model(u"m");
  model.addPartition({u"Fast", {0.005, 0.0}});
  model.addResetEvent(u"Reset_1");
  const struct {
    std::function<void()> edit;
    const char* refusal;
  } refused[] = {
      {[&] {
         model.addPartition({u"Fast", {0.01, 0.0}});
       },
       "vantor:model:DuplicatePartition"},
      {[&] {
         model.addPartition({u"1st", {0.01, 0.0}});
       },
       "vantor:model:BadPartition"},
      {[&] {
         model.addPartition({u"Slow", {}});
       },
       "vantor:model:BadPartition"},
      {[&] {
         model.addPartition({u"Cont", VNSampleTime::continuous()});
       },
       "vantor:model:BadPartition"},
      {[&] { model.addResetEvent(u"Reset_1"); }, "vantor:model:DuplicateResetEvent"},
      {[&] { model.addResetEvent(u"a b"); }, "vantor:model:BadResetEvent"},
      {[&] { model.addResetEvent(u""); }, "vantor:model:BadResetEvent"},
  };
  // Read after the two accepted additions, so the comparison below covers the refused edits alone,
  // none of which may move the revision.
  const std::uint64_t revision = model.getStructureRevision();
  for (const auto& [edit, refusal] : refused) EXPECT_EQ(raisedId(edit), refusal);
  EXPECT_EQ(model.getStructureRevision(), revision);
  EXPECT_EQ(model.getPartitions().size(), 1u);
  EXPECT_EQ(model.getResetEvents(), std::vector<std::u16string>{u"Reset_1"});

  model.removeResetEvent(u"Reset_1");
  model.removePartition(u"Fast");
  // Removing an unknown name raises nothing.
  model.removePartition(u"NoSuch");
  EXPECT_TRUE(model.getPartitions().empty());
  EXPECT_TRUE(model.getResetEvents().empty());
  EXPECT_GT(model.getStructureRevision(), revision);
}

TEST(TaskIdentifiers, KeysOfRatesAndIdentifiersAboveEveryTID) {
  VNRootBD model(u"m");
  constexpr std::int32_t first = VNRootBD::kFirstTaskIdentifier;
  EXPECT_EQ(model.nextTaskIdentifier(), first);
  model.addTaskIdentifier("periodic 0.01", first + 5);
  model.addTaskIdentifier("continuous", first);
  // One above the highest in use, not the first gap: with first and first + 5 taken, the answer is
  // first + 6, although first + 1 is free.
  EXPECT_EQ(model.nextTaskIdentifier(), first + 6);
  EXPECT_EQ(model.findTaskIdentifier("continuous"), first);
  EXPECT_EQ(model.findTaskIdentifier("periodic 0.1"), std::nullopt);
  EXPECT_TRUE(model.isDirty());

  // A key has one accepted spelling per rate, so the same rate can't be entered twice under
  // different text. The largest int32 is refused as an identifier too; the next one above it could
  // not be represented.
  const struct {
    const char* key;
    std::int32_t identifier;
  } refused[] = {
      {"periodic 0.02", first},   // in use
      {"continuous", first + 9},  // has one
      {"periodic 0.02", first - 1},
      {"periodic 0.02", -1},
      {"periodic 0.02", std::numeric_limits<std::int32_t>::max()},
      {"periodic 0.020", first + 9},  // not the shortest form
      {"periodic 0.1 0", first + 9},  // a zero offset is left out
      {"periodic 0.1 0.1", first + 9},
      {"periodic -1", first + 9},
      {"partition 2fast", first + 9},
      {"event", first + 9},
      {"sometimes", first + 9},
  };
  for (const auto& [key, identifier] : refused)
    EXPECT_EQ(raisedId([&] { model.addTaskIdentifier(key, identifier); }),
              "vantor:model:BadTaskIdentifier")
        << key << " " << identifier;
  // The identifier is asked for anew each time, so these five take first + 6 to first + 10. The
  // model has no partition Fast and no event Reset_1: only the form of the key is checked.
  for (const char* key :
       {"periodic 0.1 0.05", "partition Fast", "event Reset_1", "triggered", "periodic 1e-05"})
    EXPECT_EQ(raisedId([&] { model.addTaskIdentifier(key, model.nextTaskIdentifier()); }), "")
        << key;
  // Two from the start and five from the loop; the refused keys added nothing.
  EXPECT_EQ(model.getTaskIdentifiers().size(), 7u);
  // Entries keep the order in which they were added: first + 5 went in before first and stays in
  // front.
  EXPECT_EQ(model.getTaskIdentifiers().front(),
            (std::pair<std::string, std::int32_t>{"periodic 0.01", first + 5}));
}

TEST(CompileSettings, QueriesAndTheFixedStepRule) {
  VNRootBD model(u"m");
  EXPECT_TRUE(VNRootBDAPI::getIncludeMdlTerminateFcn(model));
  EXPECT_FALSE(VNRootBDAPI::getGXLAutosarCtrl(model));
  EXPECT_FALSE(model.getBoolSetting("Multitasking"));
  // An unset step reads as no value, which callers can tell apart from a number.
  EXPECT_EQ(VNRootBDAPI::getFixedStep(model), std::nullopt);
  // The step is stored as text and read back as a double. Text that is not wholly a number above
  // zero is refused when it is set, not when it is read.
  model.setSetting("FixedStep", std::string("0.005"));
  EXPECT_EQ(VNRootBDAPI::getFixedStep(model), 0.005);
  model.setSetting("AutosarCompliant", true);
  model.setSetting("IncludeMdlTerminateFcn", false);
  EXPECT_TRUE(VNRootBDAPI::getGXLAutosarCtrl(model));
  EXPECT_FALSE(VNRootBDAPI::getIncludeMdlTerminateFcn(model));
  for (const char* bad : {"0", "fast", "-0.1", "0.1s", ""})
    EXPECT_EQ(raisedId([&] { model.setSetting("FixedStep", std::string(bad)); }),
              "vantor:model:BadFixedStep")
        << bad;
  // A refused value leaves the earlier one in place.
  EXPECT_EQ(model.getStringSetting("FixedStep"), "0.005");

  EXPECT_EQ(model.getGXLExternMdlXlate(), nullptr);
  model.setGXLExternMdlXlate(VNExternMdlXlate{"plant.fmu"});
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(model.getGXLExternMdlXlate(), nullptr);
  EXPECT_EQ(model.getGXLExternMdlXlate()->source, "plant.fmu");
}

}  // namespace
