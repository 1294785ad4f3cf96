// The compile step and the compiled model: rates in TID order, the exact fundamental step, the
// task graph with persistent identifiers, block records, the function table across model
// references, and when a compiled form goes stale.
#include "vantor/compiledmodel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <ranges>
#include <set>

#include "vantor/codespecifications.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/functions.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/tessalmapping_core.hpp"
#include "vantor/text.hpp"

#include "test_support.hpp"

namespace {

using vantor_test::raised;
using vnexec::sto::RateSpec;

// The gain block is only a carrier for a sample time. An empty sample time makes a block that
// inherits its rate and gets no TID of its own.
VNBlockSpec timed(std::u16string name, VNSampleTime sampleTime) {
  return {.type = VN_BLOCK_GAIN, .name = std::move(name), .sampleTime = sampleTime};
}

VNBlockSpec functionBlock(std::u16string name, std::u16string function,
                          VNFunctionVisibility visibility = VN_FUNCTION_GLOBAL) {
  return {.type = VN_BLOCK_SUBSYSTEM,
          .name = std::move(name),
          .functionName = std::move(function),
          .isVantorFunction = true,
          .functionVisibility = visibility};
}

VNBlockSpec caller(std::u16string name, std::u16string function) {
  return {.type = VN_BLOCK_FUNCTION_CALLER,
          .name = std::move(name),
          .functionName = std::move(function)};
}

// This stores a file name and loads nothing. The model has to be attached with setReferencedModel,
// or the compile reports it as not loaded.
VNBlockSpec modelReference(std::u16string name, std::string file) {
  return {.type = VN_BLOCK_MODEL_REFERENCE, .name = std::move(name), .modelFile = std::move(file)};
}

// Keeps the order and the repeats, so a test can tell three problems of one kind from a single
// one.
std::vector<std::string> problemKeys(const vn::Diagnostic& diagnostic) {
  std::vector<std::string> keys;
  for (const auto& item : diagnostic.items()) keys.push_back(item.id());
  return keys;
}

// The reference points into the compiled model's graph, so the compiled model must outlive it.
const vntp::Task& childTask(const VNCompBD& compiled, std::size_t index) {
  return *compiled.taskConnectivityGraph().getRootTask().getChildren().at(index);
}

// For child tasks only: the root task has no associated rate, and stoTask gives null for it.
std::int32_t tidOf(const VNCompBD& compiled, const vntp::Task& task) {
  return compiled.getStoAssociationManager().stoTask(task)->baseRate().tid();
}

// A multitasking model with a continuous block, two discrete rates, a partition and two reset
// events, and a triggered block; the blocks are added slowest first.
class RatesModel : public ::testing::Test {
 protected:
  // The slow rate is added first so that TID order cannot come from block order by accident. Fast
  // and Fast2 share one rate, and the constant and the inheriting block add none. That leaves
  // three timed rates from four blocks and the partition beside them, or seven rates once the
  // triggered one and the two events are added.
  RatesModel() : model(std::make_unique<VNRootBD>(u"rates")) {
    model->setSetting("Multitasking", true);
    model->addBlock(timed(u"Slow", {0.1, 0.05}));
    model->addBlock(timed(u"Plant", VNSampleTime::continuous()));
    model->addBlock(timed(u"Fast", {0.01, 0.0}));
    model->addBlock(timed(u"Fast2", {0.01, 0.0}));
    model->addBlock(timed(u"Trig", VNSampleTime::triggered()));
    model->addBlock(timed(u"K", VNSampleTime::constant()));
    model->addBlock(timed(u"Inherits", {}));
    model->addPartition({u"Control", {0.02, 0.0}});
    model->addResetEvent(u"Init");
    model->addResetEvent(u"Stop");
  }

  std::unique_ptr<VNRootBD> model;
};

TEST_F(RatesModel, RatesComeInTIDOrderWithTheirKinds) {
  const auto compiled = vn::compile(*model);
  const auto& registry = compiled->getCompileService().rateRegistry();
  // The kind decides before the period: continuous, then periodic by rising period, then
  // partitions, then triggered, then reset events in the order they were added. That is why the
  // 0.02 partition comes after the 0.1 periodic rate.
  const struct {
    RateSpec spec;
    bool resetEvent;
  } expected[] = {
      {{0.0, 0.0, vnexec::sto::RATE_CONTINUOUS}, false},
      {{0.01, 0.0, vnexec::sto::RATE_PERIODIC}, false},
      {{0.1, 0.05, vnexec::sto::RATE_PERIODIC}, false},
      {{0.02, 0.0, vnexec::sto::RATE_PARTITION}, false},
      {{-1.0, -1.0, vnexec::sto::RATE_TRIGGERED}, false},
      {{-1.0, -1.0, vnexec::sto::RATE_RESET_EVENT}, true},
      {{-1.0, -1.0, vnexec::sto::RATE_RESET_EVENT}, true},
  };
  // Ends the test on a wrong count before the fixed positions 5 and 6 are used below.
  ASSERT_EQ(VnAutosarClient::getNumTs(*compiled), std::size(expected));
  for (std::int32_t tid = 0; tid < static_cast<std::int32_t>(std::size(expected)); ++tid) {
    SCOPED_TRACE(tid);
    const auto* rate = vnexec::vnstor::util::getRateFromRateIdx(registry, tid);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->tid(), tid);
    EXPECT_EQ(rate->spec(), expected[tid].spec);
    EXPECT_EQ(rate->spec().kind, expected[tid].spec.kind);
    EXPECT_EQ(VnAutosarClient::isResetEvent(rate), expected[tid].resetEvent);
  }
  // The registry returns the general rate type, and only the event type has an identifier. Both
  // casts are checked before use.
  const auto* init = dynamic_cast<const vnexec::sto::rate::ModelWideEventRate*>(registry.at(5));
  const auto* stop = dynamic_cast<const vnexec::sto::rate::ModelWideEventRate*>(registry.at(6));
  ASSERT_TRUE(init && stop);
  EXPECT_EQ(init->identifier(), u"Init");
  EXPECT_EQ(stop->identifier(), u"Stop");
  // An index past the last TID, or a negative one, gives null and raises nothing.
  EXPECT_EQ(vnexec::vnstor::util::getRateFromRateIdx(registry, 7), nullptr);
  EXPECT_EQ(vnexec::vnstor::util::getRateFromRateIdx(registry, -1), nullptr);
  EXPECT_FALSE(VnAutosarClient::isResetEvent(nullptr));
  // The periods 0.01, 0.1 and 0.02 and the offset 0.05 are all multiples of 0.01.
  EXPECT_EQ(compiled->getCompileService().fundamentalStepSize(), 0.01);
  EXPECT_TRUE(MappingServicesUtil::isMultiTaskingComp(compiled.get()));
}

// Tasks stand in TID order, but a task is looked up by its persistent identifier. Identifiers
// start at kFirstTaskIdentifier and lie beyond the TIDs of this model, so a TID passed by mistake
// finds nothing instead of the wrong task.
TEST_F(RatesModel, EveryRateHasATaskWhoseIdentifierIsNoTID) {
  const auto compiled = vn::compile(*model);
  const auto& graph = compiled->taskConnectivityGraph();
  const auto& children = graph.getRootTask().getChildren();
  ASSERT_EQ(children.size(), VnAutosarClient::getNumTs(*compiled));
  std::set<std::int64_t> identifiers;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const vntp::Task& task = *children[i];
    EXPECT_EQ(tidOf(*compiled, task), static_cast<std::int32_t>(i));
    EXPECT_GE(task.getIdentifier(), static_cast<std::int64_t>(children.size()));
    EXPECT_GE(task.getIdentifier(), VNRootBD::kFirstTaskIdentifier);
    EXPECT_LE(task.getIdentifier(), std::numeric_limits<std::int32_t>::max() - 1);
    identifiers.insert(task.getIdentifier());
    EXPECT_EQ(graph.findTask(task.getIdentifier()), &task);
  }
  // A set drops repeats, so equal sizes mean that no two tasks share an identifier.
  EXPECT_EQ(identifiers.size(), children.size());
  EXPECT_EQ(graph.findTask(0), nullptr);  // a TID is no identifier

  // The continuous task counts as timed, so the first timed task is the one with TID 0.
  EXPECT_EQ(graph.firstTimedTask(), children[0]);
  const vntp::Task& partition = childTask(*compiled, 3);
  EXPECT_TRUE(partition.isPartition());
  EXPECT_FALSE(partition.isImplicit());
  EXPECT_EQ(partition.getName(), u"Control");
  EXPECT_EQ(childTask(*compiled, 5).getName(), u"Init");
  // This lookup considers only tasks the compile made for a rate. The 0.02 rate exists, but its
  // task is a partition, so the answer is null.
  EXPECT_EQ(graph.hasImplicitTaskWithBaseRate({0.01, 0.0}), children[1]);
  EXPECT_EQ(graph.hasImplicitTaskWithBaseRate({0.0, 0.0}), children[0]);
  EXPECT_EQ(graph.hasImplicitTaskWithBaseRate({0.02, 0.0}), nullptr);  // the partition's
  EXPECT_EQ(compiled->getStoAssociationManager().stoTask(graph.getRootTask()), nullptr);
  EXPECT_FALSE(compiled->compPersistData().hasNoPeriodicFunctions());
}

// Adding a faster rate moves every TID up by one; the identifiers stay with their rates, so a
// mapping bound to an identifier finds its rate again and one that kept a TID would not.
TEST_F(RatesModel, IdentifiersStayWithTheirRatesWhenTIDsMove) {
  const auto before = vn::compile(*model);
  // Indexed by name because positions change in the second compile while names do not.
  std::map<std::u16string, std::int64_t> byName;
  for (const vntp::Task* task : before->taskConnectivityGraph().getRootTask().getChildren())
    byName[task->getName()] = task->getIdentifier();
  const std::int64_t fastIdentifier = childTask(*before, 1).getIdentifier();

  // The new rate sorts ahead of 0.01 and takes TID 1, which moves the 0.01 rate from 1 to 2.
  model->addBlock(timed(u"Faster", {0.005, 0.0}));
  const auto after = vn::compile(*model);
  const auto& graph = after->taskConnectivityGraph();
  for (const vntp::Task* task : graph.getRootTask().getChildren()) {
    if (task->getName() == u"periodic 0.005") {
      // A new rate gets an identifier above all those given before, so no existing binding can
      // come to mean it.
      EXPECT_GT(task->getIdentifier(), std::ranges::max(byName | std::views::values));
      continue;
    }
    EXPECT_EQ(task->getIdentifier(), byName.at(task->getName()))
        << vn::utf16ToUtf8(task->getName());
  }
  const vntp::Task* fast = graph.findTask(fastIdentifier);
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->getBaseRate(), (RateSpec{0.01, 0.0}));
  EXPECT_EQ(tidOf(*after, *fast), 2);
  EXPECT_NE(graph.getRootTask().getChildren()[1], fast);

  // Saved and loaded, the model gives every rate the identifier it had.
  const auto loaded = vn::loadModelText(vn::modelToText(*model), "rates.model.json");
  // The identifiers are saved as part of the model text, so compiling the loaded copy reuses them
  // instead of numbering afresh.
  const auto again = vn::compile(*loaded);
  for (std::size_t i = 0; i < graph.getRootTask().getChildren().size(); ++i)
    EXPECT_EQ(childTask(*again, i).getIdentifier(), childTask(*after, i).getIdentifier());
  EXPECT_EQ(loaded->getTaskIdentifiers(), model->getTaskIdentifiers());
}

// A continuous rate has period 0, which is no usable step, so TID 0 is answered with the
// fundamental step 0.01. Discrete rates keep their period and offset, and a reset event is
// reported as triggered.
TEST_F(RatesModel, TheStepOfAContinuousTIDIsTheFundamentalStep) {
  EXPECT_EQ(tessalmapping_core::getTsFromTID(model.get(), 0), std::nullopt);  // not compiled
  // The result can be dropped because the model keeps its compiled form, and getTsFromTID finds it
  // there.
  vn::compile(*model);
  EXPECT_EQ(tessalmapping_core::getTsFromTID(model.get(), 0), (VNSampleTime{0.01, 0.0}));
  EXPECT_EQ(tessalmapping_core::getTsFromTID(model.get(), 2), (VNSampleTime{0.1, 0.05}));
  EXPECT_EQ(tessalmapping_core::getTsFromTID(model.get(), 5), VNSampleTime::triggered());
  EXPECT_EQ(tessalmapping_core::getTsFromTID(model.get(), 7), std::nullopt);
  EXPECT_EQ(tessalmapping_core::getTsFromTID(nullptr, 0), std::nullopt);
}

// Every block gets a record, even one without a rate of its own. The constant and the inheriting
// block carry -1, so a TID must be checked before it is used as an index.
TEST_F(RatesModel, BlockRecordsCarryTheirTIDs) {
  const auto compiled = vn::compile(*model);
  EXPECT_EQ(compiled->compiledBlockCount(), model->blockCount());
  const struct {
    const char16_t* block;
    std::int32_t tid;
  } expected[] = {{u"Slow", 2}, {u"Plant", 0}, {u"Fast", 1},     {u"Fast2", 1},
                  {u"Trig", 4}, {u"K", -1},    {u"Inherits", -1}};
  for (const auto& [name, tid] : expected) {
    const VNCompBlock* record = compiled->getCompiledBlock(model->findBlock(nullptr, name));
    ASSERT_NE(record, nullptr) << vn::utf16ToUtf8(name);
    EXPECT_EQ(record->getTID(), tid) << vn::utf16ToUtf8(name);
    EXPECT_FALSE(record->cannotBuildCImplementation());
  }
  // A block of another model has no record here and gives null.
  VNRootBD other(u"other");
  EXPECT_EQ(compiled->getCompiledBlock(&other.addBlock(timed(u"G", {}))), nullptr);
}

// Many blocks, nested, so that the index of records sees its slots collide.
TEST(BlockRecords, EveryBlockFindsItsOwnRecord) {
  VNRootBD model(u"m");
  // Each of the 300 subsystems holds two blocks, which makes 900 records. The periods cycle
  // through seven values, 0.01 to 0.07, so a record mixed up with a neighbour's would often show a
  // wrong period.
  for (int i = 0; i < 300; ++i) {
    VNBlock& sub = model.addBlock(
        {.type = VN_BLOCK_SUBSYSTEM, .name = u"S" + vn::utf8ToUtf16(std::to_string(i))});
    sub.addChild(timed(u"A", {0.01 * (i % 7 + 1), 0.0}));
    sub.addChild(timed(u"B", {}));
  }
  const auto compiled = vn::compile(model);
  ASSERT_EQ(compiled->compiledBlockCount(), 900u);
  for (const VNBlock* block : model.allBlocks()) {
    const VNCompBlock* record = compiled->getCompiledBlock(block);
    ASSERT_NE(record, nullptr);
    // The record must name the very block it was asked for; this catches a search that stops at a
    // colliding slot.
    EXPECT_EQ(&record->getBlock(), block);
    const auto tid = record->getTID();
    if (block->getSampleTime().kind() == VN_SAMPLE_TIME_DISCRETE)
      EXPECT_EQ(compiled->getCompileService().rateRegistry().at(tid)->spec().period,
                block->getSampleTime().period);
    else
      EXPECT_EQ(tid, -1);
  }
  EXPECT_EQ(compiled->getCompiledBlock(nullptr), nullptr);
}

TEST_F(RatesModel, ACompiledFormGoesStaleOnModelEditsOnly) {
  const auto compiled = vn::compile(*model);
  EXPECT_EQ(model->getCompBd(), compiled.get());
  EXPECT_EQ(&compiled->getRootBD(), model.get());
  model->getMappingManager().setDirty();  // what a mapping edit does
  EXPECT_TRUE(compiled->isCurrent());

  // A setting is part of the model, so the form goes stale. Without an argument getCompBd then
  // gives null, and with true it still returns the stale form.
  model->setSetting("CombineOutputUpdateFcns", false);
  EXPECT_FALSE(compiled->isCurrent());
  EXPECT_EQ(model->getCompBd(), nullptr);
  EXPECT_EQ(model->getCompBd(true), compiled.get());
  vn::compile(*model);
  model->addResetEvent(u"Again");
  EXPECT_EQ(model->getCompBd(), nullptr);
  vn::compile(*model);
  model->addBlock(timed(u"New", {}));
  EXPECT_EQ(model->getCompBd(), nullptr);
  // Confirms that a stale form is still held, so that the null after the removal can only come
  // from the removal.
  ASSERT_NE(model->getCompBd(true), nullptr);
  model->removeBlock(*model->findBlock(nullptr, u"New"));
  EXPECT_EQ(model->getCompBd(true), nullptr);  // it would name a block that has gone
}

// With a step of 0.02, Fast is half a step and Odd is 1.5 steps. The period of Slow fits, as 5
// steps, but its offset 0.05 is 2.5 steps. Fast2 shares the rate of Fast and adds no problem of
// its own, and the partition at 0.02 fits, so three are reported.
TEST_F(RatesModel, AFailedCompileChangesNothing) {
  const auto compiled = vn::compile(*model);
  const VNTaskIdentifiers identifiers = model->getTaskIdentifiers();
  model->setSetting("FixedStep", std::string("0.02"));
  model->addBlock(timed(u"Odd", {0.03, 0.0}));
  const vn::Diagnostic problems = raised([&] { vn::compile(*model); });
  EXPECT_EQ(problemKeys(problems), (std::vector<std::string>{"vantor:compile:NotAMultipleOfStep",
                                                             "vantor:compile:NotAMultipleOfStep",
                                                             "vantor:compile:NotAMultipleOfStep"}));
  // The space after the name keeps this from matching Fast2.
  EXPECT_NE(problems.message().find("rates/Fast "), std::string::npos) << problems.message();
  EXPECT_NE(problems.message().find("rates/Slow "), std::string::npos);
  EXPECT_NE(problems.message().find("rates/Odd "), std::string::npos);
  // The identifiers and the earlier form must be untouched, so new results may be stored only once
  // the whole compile has succeeded.
  EXPECT_EQ(model->getTaskIdentifiers(), identifiers);
  EXPECT_EQ(model->getCompBd(true), compiled.get());
}

// The fixture's model has a partition, so switching the setting off is enough to make it invalid.
TEST_F(RatesModel, APartitionNeedsAMultitaskingModel) {
  model->setSetting("Multitasking", false);
  const vn::Diagnostic problems = raised([&] { vn::compile(*model); });
  EXPECT_EQ(problemKeys(problems),
            std::vector<std::string>{"vantor:compile:PartitionInSingleTasking"});
  EXPECT_NE(problems.message().find("Control"), std::string::npos);
}

// The step is worked out on the decimals as written, and offsets count as well as periods. For
// 0.25 and 0.1, that is 25 and 10 hundredths, the divisor is 5 hundredths, or 0.05. For 0.1 with
// offset 0.05 beside 0.2 it is the offset that brings the step down to 0.05. The results are
// compared exactly, without a tolerance.
TEST(FundamentalStep, IsTheExactCommonDivisorOfTheDecimalsWritten) {
  const struct {
    std::vector<VNSampleTime> sampleTimes;
    double step;
  } cases[] = {
      {{{0.01, 0.0}, {0.1, 0.0}}, 0.01},
      {{{0.3, 0.0}, {0.2, 0.0}}, 0.1},  // no binary double divides the others
      {{{0.1, 0.05}, {0.2, 0.0}}, 0.05},
      {{{0.25, 0.0}, {0.1, 0.0}}, 0.05},
      {{{3e-5, 0.0}, {1e-5, 0.0}}, 1e-5},
      {{{1.5, 0.0}, {2.0, 0.0}}, 0.5},
      {{{7.0, 0.0}}, 7.0},
  };
  for (const auto& [sampleTimes, step] : cases) {
    VNRootBD model(u"m");
    model.setSetting("Multitasking", true);
    for (std::size_t i = 0; i < sampleTimes.size(); ++i)
      model.addBlock(timed(u"G" + vn::utf8ToUtf16(std::to_string(i)), sampleTimes[i]));
    EXPECT_EQ(vn::compile(model)->getCompileService().fundamentalStepSize(), step) << step;
  }
}

TEST(FundamentalStep, FixedStepMustDivideEveryPeriodAndOffset) {
  VNRootBD model(u"m");
  model.setSetting("Multitasking", true);
  model.setSetting("FixedStep", std::string("0.005"));
  model.addBlock(timed(u"A", {0.01, 0.0}));
  model.addBlock(timed(u"B", {0.3, 0.015}));
  model.addBlock(timed(u"C", VNSampleTime::continuous()));
  EXPECT_EQ(vn::compile(model)->getCompileService().fundamentalStepSize(), 0.005);
  model.addPartition({u"P", {0.0125, 0.0}});
  const vn::Diagnostic problems = raised([&] { vn::compile(model); });
  EXPECT_EQ(problemKeys(problems),
            std::vector<std::string>{"vantor:compile:PartitionNotAMultipleOfStep"});
}

// A continuous block has no period from which to derive a step, so without any discrete rate the
// step must be given by hand.
TEST(FundamentalStep, AContinuousModelWithoutDiscreteRatesNeedsFixedStep) {
  VNRootBD model(u"m");
  model.addBlock(timed(u"Plant", VNSampleTime::continuous()));
  const vn::Diagnostic problems = raised([&] { vn::compile(model); });
  EXPECT_EQ(problemKeys(problems), std::vector<std::string>{"vantor:compile:NoStepForContinuous"});
  EXPECT_NE(problems.message().find("m/Plant"), std::string::npos);
  model.setSetting("FixedStep", std::string("0.001"));
  // The first compile failed and left no form behind, and changing the setting does not compile,
  // so there is no answer yet.
  EXPECT_EQ(tessalmapping_core::getTsFromTID(&model, 0), std::nullopt);
  vn::compile(model);
  EXPECT_EQ(tessalmapping_core::getTsFromTID(&model, 0), (VNSampleTime{0.001, 0.0}));
}

// The divisor of 0.02 and 0.03 is 0.01, which no block asked for. It is added as a rate of its own
// and takes TID 0, which moves the blocks' rates to 1 and 2. All timed rates share one task, while
// the blocks still keep the TIDs of their own rates.
TEST(SingleTasking, OneTaskRunsAtTheFundamentalStep) {
  VNRootBD model(u"m");
  model.addBlock(timed(u"A", {0.02, 0.0}));
  model.addBlock(timed(u"B", {0.03, 0.0}));
  model.addResetEvent(u"Reset");
  const auto compiled = vn::compile(model);
  EXPECT_FALSE(compiled->isMultiTasking());
  const auto& registry = compiled->getCompileService().rateRegistry();
  ASSERT_EQ(registry.size(), 4u);  // the base rate 0.01, 0.02, 0.03 and the event
  EXPECT_EQ(registry.at(0)->spec(), (RateSpec{0.01, 0.0}));
  const auto& children = compiled->taskConnectivityGraph().getRootTask().getChildren();
  ASSERT_EQ(std::ranges::count_if(children, &vntp::Task::isTimed), 1);
  EXPECT_EQ(children.size(), 2u);  // and the reset event's
  EXPECT_EQ(compiled->taskConnectivityGraph().firstTimedTask(), children[0]);
  EXPECT_EQ(tidOf(*compiled, *children[0]), 0);
  EXPECT_EQ(compiled->getCompiledBlock(model.findBlock(nullptr, u"B"))->getTID(), 2);
}

// The triggered block and the reset event have a task each, and the constant block has none.
// Nothing here is timed, so the step is 0.0; code that divides by the step has to allow for that.
TEST(SingleTasking, ModelsWithoutTimedRatesHaveNoPeriodicFunctions) {
  VNRootBD model(u"m");
  model.addBlock(timed(u"K", VNSampleTime::constant()));
  model.addBlock(timed(u"T", VNSampleTime::triggered()));
  model.addResetEvent(u"Reset");
  const auto compiled = vn::compile(model);
  EXPECT_TRUE(compiled->compPersistData().hasNoPeriodicFunctions());
  EXPECT_EQ(compiled->taskConnectivityGraph().firstTimedTask(), nullptr);
  EXPECT_EQ(compiled->taskConnectivityGraph().getRootTask().getChildren().size(), 2u);
  EXPECT_EQ(compiled->getCompileService().fundamentalStepSize(), 0.0);
}

// The model covers three cases: f is defined and called inside Sub, g is defined in a chart and
// called from the root, and x is called but defined nowhere. All three get an entry, so a caller
// without a definition can still be found.
TEST(FunctionTable, DefinersCallersScopesAndMarks) {
  VNRootBD model(u"m");
  VNBlockSpec sub;
  sub.type = VN_BLOCK_SUBSYSTEM;
  sub.name = u"Sub";
  VNBlock& holder = model.addBlock(sub);
  VNBlock& f = holder.addChild(functionBlock(u"F", u"f", VN_FUNCTION_SCOPED));
  VNBlockSpec chartSpec;
  chartSpec.type = VN_BLOCK_CHART;
  chartSpec.name = u"Chart";
  VNBlock& chart = model.addBlock(chartSpec);
  VNBlock& g = chart.addChild(functionBlock(u"G", u"g"));
  VNBlock& callF = holder.addChild(caller(u"CallF", u"f"));
  VNBlockSpec markedCaller = caller(u"CallG", u"g");
  // The mark is set on the caller and not on the definition, yet the table entry for g as a whole
  // is then skipped by the checks.
  markedCaller.doNotCheck = true;
  VNBlock& callG = model.addBlock(markedCaller);
  VNBlock& callX = model.addBlock(caller(u"CallX", u"x"));

  const auto compiled = vn::compile(model);
  const auto& table = compiled->getCompVantorFunctions();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].getName(), u"f");
  EXPECT_EQ(table[1].getName(), u"g");
  EXPECT_EQ(table[2].getName(), u"x");

  const auto* fn = compiled->findCompVantorFunction(u"f");
  ASSERT_EQ(fn, &table[0]);
  EXPECT_TRUE(fn->isDefinedInThisModel());
  EXPECT_TRUE(fn->isCalledInThisModel());
  EXPECT_EQ(fn->getBlock(), &f);
  EXPECT_EQ(fn->getCallerBlocks(), std::vector<const VNBlock*>{&callF});
  EXPECT_EQ(fn->getFunctionCompiledVisibility(), VN_FUNCTION_SCOPED);
  // The scope of a scoped function is the path of the subsystem that holds its definition. A
  // global function has an empty scope.
  EXPECT_EQ(fn->getScope(), u"m/Sub");
  EXPECT_FALSE(fn->isSkippedByChecks());
  // The paths start with the definition, followed by the callers.
  EXPECT_EQ(fn->getPaths(), (std::vector<std::u16string>{u"m/Sub/F", u"m/Sub/CallF"}));
  EXPECT_EQ(fn->getOrigin(), f.getFullSID());

  const auto* gn = compiled->findCompVantorFunction(u"g");
  EXPECT_EQ(gn->getBlock(), &g);
  EXPECT_EQ(gn->getCallerBlocks(), std::vector<const VNBlock*>{&callG});
  EXPECT_EQ(gn->getFunctionCompiledVisibility(), VN_FUNCTION_GLOBAL);
  EXPECT_EQ(gn->getScope(), u"");
  EXPECT_TRUE(gn->isSkippedByChecks());

  const auto* xn = compiled->findCompVantorFunction(u"x");
  EXPECT_FALSE(xn->isDefinedInThisModel());
  // With no definition there is no block and the visibility is 0, so both must be checked before
  // use.
  EXPECT_EQ(xn->getBlock(), nullptr);
  EXPECT_EQ(xn->getCallerBlocks().front(), &callX);
  EXPECT_EQ(xn->getFunctionCompiledVisibility(), 0);
  EXPECT_EQ(compiled->findCompVantorFunction(u"y"), nullptr);

  // No C implementation is built for what a chart makes code for.
  EXPECT_TRUE(compiled->getCompiledBlock(&chart)->cannotBuildCImplementation());
  // The restriction passes from the chart to the function inside it, while f, in a plain
  // subsystem, is unaffected.
  EXPECT_TRUE(compiled->getCompiledBlock(&g)->cannotBuildCImplementation());
  EXPECT_FALSE(compiled->getCompiledBlock(&f)->cannotBuildCImplementation());

  const auto& systems = compiled->getSystems();
  // Systems are listed depth first: what lies in Sub comes before Chart, which puts Chart at index
  // 3. Callers hold no blocks and make no system.
  ASSERT_EQ(systems.size(), 5u);  // the root graph, Sub, F, Chart, G
  EXPECT_EQ(systems[0].owner, nullptr);
  EXPECT_EQ(systems[1].owner, &holder);
  EXPECT_EQ(systems[3].owner, &chart);
}

// The first definition stands and the second is reported, with both paths in the message so that
// either can be found.
TEST(FunctionTable, OneDefinitionOfAFunctionPerModel) {
  VNRootBD model(u"m");
  model.addBlock(functionBlock(u"F1", u"f"));
  model.addBlock(functionBlock(u"F2", u"f"));
  const vn::Diagnostic problems = raised([&] { vn::compile(model); });
  EXPECT_EQ(problemKeys(problems), std::vector<std::string>{"vantor:compile:DuplicateFunction"});
  EXPECT_NE(problems.message().find("m/F2 defines the function f, which m/F1"), std::string::npos)
      << problems.message();
}

TEST(CImplementations, BuiltFromAPrototypeAndReleasedWhenReplaced) {
  // Held by pointer so that the test can destroy the model before it ends and watch what goes with
  // it.
  auto model = std::make_unique<VNRootBD>(u"m");
  VNBlock& f = model->addBlock(functionBlock(u"F", u"f"));
  VNBlockSpec chartSpec;
  chartSpec.type = VN_BLOCK_CHART;
  chartSpec.name = u"Chart";
  // A function inside a chart is marked as unable to have a C implementation, so even a valid
  // prototype gives null below.
  VNBlock& inChart = model->addBlock(chartSpec).addChild(functionBlock(u"G", u"g"));
  EXPECT_EQ(MappingServicesUtil::constructCImplFromPrototype(model.get(), &f, "y = f(u)"),
            nullptr);  // no compiled record yet
  vn::compile(*model);
  EXPECT_EQ(MappingServicesUtil::constructCImplFromPrototype(model.get(), &inChart, "g()"),
            nullptr);
  VNRootBD other(u"other");
  EXPECT_EQ(MappingServicesUtil::constructCImplFromPrototype(&other, &f, "f()"), nullptr);
  // Null means that the block cannot have an implementation; a prototype that cannot be parsed is
  // raised as an error instead.
  EXPECT_EQ(vantor_test::raisedId([&] {
              MappingServicesUtil::constructCImplFromPrototype(model.get(), &f, "y = (");
            }),
            "tessaldictionary:mapping:PrototypeSyntaxError");

  GXL_CORE::CImplementation* first =
      MappingServicesUtil::constructCImplFromPrototype(model.get(), &f, "y = step(u)");
  // An empty prototype falls back to the function's own name, f. Both implementations are for the
  // same block, and the second does not replace the first.
  GXL_CORE::CImplementation* second =
      MappingServicesUtil::constructCImplFromPrototype(model.get(), &f, "");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->getFunctionName(), "step");
  EXPECT_EQ(first->getPrototype(), "y = step(u)");
  EXPECT_EQ(second->getFunctionName(), "f");
  auto& registry = model->getCImplementations();
  EXPECT_EQ(registry.size(), 2u);

  // A referrer that gives it up for another releases it; the last one's model keeps it.
  int holder = 0;
  // Only the address of holder is used, as the identity of a referrer.
  first->getCOSI().attach(&holder);
  // A weak pointer tells whether the implementation still exists without keeping it alive. After
  // the release below, first is dangling and must not be used.
  const std::weak_ptr<const void> firstAlive = first->lifetime();
  first->getCOSI().release(&holder);
  EXPECT_TRUE(firstAlive.expired());
  EXPECT_EQ(registry.size(), 1u);
  // This one is attached and not released, so it lasts until the model is destroyed; being
  // attached does not keep it beyond that.
  second->getCOSI().attach(&holder);
  const std::weak_ptr<const void> secondAlive = second->lifetime();
  model.reset();
  EXPECT_TRUE(secondAlive.expired());
}

// top -> middle -> leaf, and top -> leaf: leaf exports g, middle and top call it.
class Hierarchy : public ::testing::Test {
 protected:
  // The leaf is referenced from two places, so it is shared. That gives top two ways to g, one
  // through middle and one directly, and they must not count as two definitions.
  Hierarchy()
      : leaf(std::make_shared<VNRootBD>(u"leaf")),
        middle(std::make_shared<VNRootBD>(u"middle")),
        top(std::make_unique<VNRootBD>(u"top")) {
    leafG = &leaf->addBlock(functionBlock(u"G", u"g", VN_FUNCTION_EXPORTED));
    leaf->addBlock(functionBlock(u"H", u"h"));  // not exported
    leaf->addBlock(timed(u"Fast", {0.01, 0.0}));
    middle->addBlock(caller(u"CallG", u"g"));
    middle->addBlock(modelReference(u"Leaf", "leaf.model.json")).setReferencedModel(leaf);
    topToMiddle = &top->addBlock(modelReference(u"Middle", "middle.model.json"));
    topToMiddle->setReferencedModel(middle);
    topToLeaf = &top->addBlock(modelReference(u"Leaf", "leaf.model.json"));
    topToLeaf->setReferencedModel(leaf);
    topCaller = &top->addBlock(caller(u"CallG", u"g"));
  }

  std::shared_ptr<VNRootBD> leaf, middle;
  std::unique_ptr<VNRootBD> top;
  // Borrowed pointers into the models above, valid while those models and blocks exist.
  VNBlock* leafG = nullptr;
  VNBlock* topToMiddle = nullptr;
  VNBlock* topToLeaf = nullptr;
  VNBlock* topCaller = nullptr;
};

TEST_F(Hierarchy, ExportedFunctionsReachTheModelsAbove) {
  const auto compiled = vn::compile(*top);
  const auto& table = compiled->getCompVantorFunctions();
  ASSERT_EQ(table.size(), 1u);  // h is not exported
  const auto& g = table[0];
  EXPECT_EQ(g.getName(), u"g");
  EXPECT_FALSE(g.isDefinedInThisModel());
  EXPECT_TRUE(g.isCalledInThisModel());
  // The block is the model reference in top through which g is reached, because the definition
  // itself lies in another model. getOrigin still leads to the block in leaf.
  EXPECT_EQ(g.getBlock(), topToMiddle);  // the first way to it in graphical order
  EXPECT_EQ(g.getBlock()->getType(), VN_BLOCK_MODEL_REFERENCE);
  // Only callers in this model are listed here. The caller in middle shows up in the paths checked
  // below, which run from the top model down to the definition.
  EXPECT_EQ(g.getCallerBlocks(), std::vector<const VNBlock*>{topCaller});
  EXPECT_EQ(g.getFunctionCompiledVisibility(), VN_FUNCTION_EXPORTED);
  EXPECT_EQ(g.getOrigin(), leafG->getFullSID());
  EXPECT_EQ(g.getPaths(), (std::vector<std::u16string>{u"top/CallG", u"middle/CallG", u"leaf/G"}));
  ASSERT_EQ(compiled->getSystems().size(), 1u);
  EXPECT_EQ(compiled->getSystems()[0].modelReferenceBlocks,
            (std::vector<const VNBlock*>{topToMiddle, topToLeaf}));
}

// The options name the target for the referenced models and whether to accelerate. The model
// passed to compile is not itself a reference target, so its own type stays none while both models
// below take the one named.
TEST_F(Hierarchy, ReferencedModelsAreBuiltForTheTargetNamed) {
  const auto compiled = vn::compile(*top, {VN_MDLREF_SIMULATION, true});
  EXPECT_FALSE(top->isModelReferenceTarget());
  EXPECT_FALSE(compiled->isModelReferenceBuild());
  EXPECT_EQ(compiled->getMdlRefTgtType(), VN_MDLREF_NONE);
  EXPECT_TRUE(compiled->compileSupportsAcceleration());
  for (const VNRootBD* referenced : {leaf.get(), middle.get()}) {
    const VNCompBD* form = referenced->getCompBd();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(referenced->isModelReferenceTarget());
    EXPECT_EQ(referenced->getMdlRefTgtType(), VN_MDLREF_SIMULATION);
    EXPECT_TRUE(form->isModelReferenceBuild());
    EXPECT_EQ(form->getMdlRefTgtType(), VN_MDLREF_SIMULATION);
  }
  // Each compile sets the target of the referenced models anew, so a form built for simulation
  // does not linger. With default options the leaf is no longer a reference target.
  vn::compile(*top, {VN_MDLREF_CODE, false});
  EXPECT_EQ(leaf->getMdlRefTgtType(), VN_MDLREF_CODE);
  vn::compile(*top);
  EXPECT_FALSE(leaf->isModelReferenceTarget());
  // Acceleration is refused in combination with the code target.
  EXPECT_EQ(problemKeys(raised([&] {
              vn::compile(*top, {VN_MDLREF_CODE, true});
            })),
            std::vector<std::string>{"vantor:compile:AcceleratedCode"});
}

// A form depends on every model beneath it, so one edit in leaf makes two levels stale. Compiling
// top is enough to renew the form of middle as well.
TEST_F(Hierarchy, AnEditBelowMakesTheFormsAboveStale) {
  const auto compiled = vn::compile(*top);
  leaf->addBlock(timed(u"Slow", {0.1, 0.0}));
  EXPECT_FALSE(compiled->isCurrent());
  EXPECT_EQ(middle->getCompBd(), nullptr);
  EXPECT_EQ(top->getCompBd(), nullptr);
  vn::compile(*top);
  EXPECT_NE(middle->getCompBd(), nullptr);
}

// top now defines g itself while leaf exports a g to it. Two different definitions clash even
// across models, whereas one definition reached by two ways does not.
TEST_F(Hierarchy, FunctionsDefinedTwiceAcrossModelsAreRefused) {
  top->addBlock(functionBlock(u"Own", u"g"));
  const vn::Diagnostic problems = raised([&] { vn::compile(*top); });
  EXPECT_EQ(problemKeys(problems), std::vector<std::string>{"vantor:compile:DuplicateFunction"});
  EXPECT_EQ(top->getCompBd(true), nullptr);
  EXPECT_EQ(leaf->getCompBd(true), nullptr);  // not even the models that did compile
}

// The block names a file, but no model was attached to it. The compile reports that under the
// block's path and does not try to load the file.
TEST_F(Hierarchy, AReferenceToNoLoadedModelIsAProblem) {
  top->addBlock(modelReference(u"Missing", "missing.model.json"));
  const vn::Diagnostic problems = raised([&] { vn::compile(*top); });
  EXPECT_EQ(problemKeys(problems), std::vector<std::string>{"vantor:compile:ModelNotLoaded"});
  EXPECT_NE(problems.message().find("top/Missing"), std::string::npos);
}

}  // namespace
