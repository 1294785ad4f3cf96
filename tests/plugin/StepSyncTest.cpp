// The step pass and the compile-time pass over the periodic functions: the output and update
// lists follow the compiled tasks, with the exact events each change fires.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/feature.hpp>
#include <vantor/functiondeployment.hpp>
#include <vantor/legacy.hpp>
#include <vantor/script.hpp>

#include "SyncFixture.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "sync/MappingServices.hpp"

namespace codemapping_cpp::testing {
namespace {

// Continuous, 0.01, [0.1, 0.05] and the partition Safety at 0.02: TIDs 0 to 3.
const std::string kRates = modelText(
    R"({"type": "Inport", "name": "In1", "port": 1, "sampleTime": 0.01},
       {"type": "Gain", "name": "Plant", "sampleTime": "continuous"},
       {"type": "Gain", "name": "Supervisor", "sampleTime": [0.1, 0.05]},
       {"type": "Outport", "name": "Out1", "port": 1, "sampleTime": 0.01})",
    R"("settings": {"Multitasking": true}, "partitions": [{"name": "Safety", "sampleTime": 0.02}], )");

const std::string kOneRate = modelText(
    R"({"type": "Inport", "name": "In1", "port": 1, "sampleTime": 0.1},
       {"type": "Outport", "name": "Out1", "port": 1, "sampleTime": 0.1})");

class StepSyncTest : public SyncFixture {
 protected:
  void compileAndLoad(const std::string& text) {
    load(text);
    compile();
  }
  void compile() { vn::compile(*model); }
  bool stepPass(bool detectOnly = false) {
    return MappingServices::StepFunctionsHelper<PeriodicFunctionMapping>(mapping, detectOnly);
  }
  CppModelMapping::PeriodicList& outputs() const { return mapping->getOutputFcnsVecMutable(); }
  CppModelMapping::PeriodicList& updates() const { return mapping->getUpdateFcnsVecMutable(); }
  // A periodic function listed by hand, as a loaded mapping lists it.
  PeriodicFunctionMapping* listOutput(const std::u16string& name, double period, double offset,
                                      int id = -1) {
    auto* function = new PeriodicFunctionMapping(name);
    function->setPeriod(period);
    function->setOffset(offset);
    function->setId(id);
    outputs().append(function);
    return function;
  }
  static std::vector<std::string> added(const std::vector<std::string>& texts) {
    return withEvent("EPFMappingEntityAdded", texts);
  }
  static std::vector<std::string> deleted(const std::vector<std::string>& texts) {
    return withEvent("EPFMappingEntityDeleted", texts);
  }
  static std::vector<std::string> withEvent(const std::string& event,
                                            const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (const std::string& text : texts) lines.push_back(onMapping(event + ": " + text));
    return lines;
  }
};

// One function per task that runs periodically, in task order, bound to its task; a second
// pass finds each again and changes nothing.
TEST_F(StepSyncTest, AMultitaskingModelHasOneStepFunctionPerTask) {
  compileAndLoad(kRates);
  EXPECT_FALSE(stepPass());
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step0", "Step1", "Step2", "Step3"}));
  EXPECT_EQ(events, added({"Step0", "Step1", "Step2", "Step3"}));
  const PeriodicFunctionMapping* continuous = outputs().at(0);
  EXPECT_EQ(continuous->getPeriod(), 0.01) << "a continuous task runs at the fundamental step";
  EXPECT_EQ(continuous->getOffset(), 0.0);
  EXPECT_EQ(continuous->getId(), 1073741824);
  EXPECT_EQ(outputs().at(2)->getOffset(), 0.05);
  EXPECT_EQ(outputs().at(3)->getPartitionName(), u"Safety");
  EXPECT_EQ(outputs().at(2)->getPartitionName(), u"");

  const std::vector<PeriodicFunctionMapping*> first = outputs().entries();
  events.clear();
  EXPECT_FALSE(stepPass(true)) << "nothing to change";
  EXPECT_FALSE(stepPass());
  EXPECT_EQ(outputs().entries(), first);
  EXPECT_TRUE(events.empty());
}

// Single-tasking: the one periodic task's function has no TID in its name; with output and
// update separate, both are made and announced once, together.
TEST_F(StepSyncTest, ASingleTaskingModelHasOneStepOrOutputAndUpdate) {
  const struct {
    bool combined;
    std::vector<std::string> outputs, updates, events;
  } cases[] = {
      {true, {"Step"}, {}, added({"Step"})},
      {false, {"Output"}, {"Update"}, added({"Output", "Update"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.combined);
    load(kOneRate);
    model->setSetting("CombineOutputUpdateFcns", c.combined);
    compile();
    events.clear();
    stepPass();
    EXPECT_EQ(namesOf(outputs()), c.outputs);
    EXPECT_EQ(namesOf(updates()), c.updates);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(outputs().front()->getPeriod(), 0.1);
  }
}

// Output and update combined again: the update functions go without an event, the output
// functions stay as the steps.
TEST_F(StepSyncTest, CombiningOutputAndUpdateDropsTheUpdateFunctionsSilently) {
  load(kRates);
  model->setSetting("CombineOutputUpdateFcns", false);
  compile();
  stepPass();
  const std::vector<PeriodicFunctionMapping*> before = outputs().entries();
  ASSERT_EQ(updates().size(), 4u);
  model->setSetting("CombineOutputUpdateFcns", true);
  compile();
  events.clear();
  stepPass();
  EXPECT_EQ(outputs().entries(), before);
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step0", "Step1", "Step2", "Step3"}));
  EXPECT_TRUE(updates().empty());
  EXPECT_TRUE(events.empty());
}

// A rate that goes takes its function with it, announced with TID -1; the functions after it
// keep their objects and take their new TIDs.
TEST_F(StepSyncTest, ARateThatGoesTakesItsFunction) {
  compileAndLoad(kRates);
  stepPass();
  PeriodicFunctionMapping* safety = outputs().at(3);
  safety->setCodeFunctionName(u"guard");
  outputs().at(1)->setPartitionName(u"Former");
  model->removeBlock(block(u"Supervisor"));
  compile();
  events.clear();
  stepPass();
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step0", "Step1", "Step2"}));
  EXPECT_EQ(outputs().at(2), safety);
  EXPECT_EQ(safety->getCodeFunctionName(), u"guard");
  EXPECT_EQ(outputs().at(1)->getPartitionName(), u"") << "its task is no partition";
  EXPECT_EQ(events, deleted({"Step-1"}));
}

// Functions without a task identifier find their task by rate, a function at the fundamental
// step the continuous task; one whose rate no task has goes, announced; the second function of
// one task goes silently.
TEST_F(StepSyncTest, FunctionsWithoutATaskFindItByRate) {
  compileAndLoad(kRates);
  PeriodicFunctionMapping* discrete = listOutput(u"a", 0.1, 0.05);
  PeriodicFunctionMapping* atStep = listOutput(u"b", 0.01, 0.0);
  listOutput(u"c", 0.5, 0.0);
  listOutput(u"d", 0.1, 0.05);
  events.clear();
  EXPECT_TRUE(stepPass(true));
  EXPECT_EQ(outputs().size(), 4u) << "detecting changes nothing";
  stepPass();
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step0", "Step1", "Step2", "Step3"}));
  EXPECT_EQ(outputs().at(1), atStep) << "0.01 has a discrete task of its own";
  EXPECT_EQ(outputs().at(2), discrete);
  std::vector<std::string> expected = deleted({"Step-1"});
  for (const std::string& line : added({"Step0", "Step3"})) expected.push_back(line);
  EXPECT_EQ(events, expected);
}

// Functions without a task whose rate went stand for the task of that rate, as functions of a
// task that went do: one announcement per rate, the output function's telling of the update
// function of its rate too; an update function without an output function of its rate is told
// of alone; a second function of the rate goes silently.
TEST_F(StepSyncTest, FunctionsWithoutATaskWhoseRateWentAreAnnouncedOncePerRate) {
  load(kRates);
  model->setSetting("CombineOutputUpdateFcns", false);
  compile();
  auto listUpdate = [&](const std::u16string& name, double period) {
    auto* function = new PeriodicFunctionMapping(name);
    function->setPeriod(period);
    function->setOffset(0.0);
    updates().append(function);
  };
  listOutput(u"a", 0.5, 0.0);
  listOutput(u"b", 0.5, -0.0);
  listOutput(u"c", 0.7, 0.0);
  listUpdate(u"d", 0.5);
  listUpdate(u"e", 0.9);
  events.clear();
  stepPass();
  EXPECT_EQ(namesOf(outputs()),
            (std::vector<std::string>{"Output0", "Output1", "Output2", "Output3"}));
  std::vector<std::string> expected =
      deleted({"Output-1", "Update-1", "Output-1", "Update-1", "Output-1", "Update-1"});
  for (const std::string& line : added({"Output0", "Update0", "Output1", "Update1", "Output2",
                                        "Update2", "Output3", "Update3"}))
    expected.push_back(line);
  EXPECT_EQ(events, expected);
}

// The second function of a task loses, and the function of the next task is still its own.
TEST_F(StepSyncTest, ASecondFunctionOfATaskLosesAndTheNextTaskKeepsItsOwn) {
  compileAndLoad(kRates);
  PeriodicFunctionMapping* first = listOutput(u"a", 0.01, 0.0);
  listOutput(u"b", 0.01, 0.0);
  PeriodicFunctionMapping* discrete = listOutput(u"c", 0.1, 0.05);
  stepPass();
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step0", "Step1", "Step2", "Step3"}));
  EXPECT_EQ(outputs().at(1), first);
  EXPECT_EQ(outputs().at(2), discrete);
}

TEST_F(StepSyncTest, AFunctionAtTheFundamentalStepBindsToTheContinuousTask) {
  compileAndLoad(modelText(R"({"type": "Gain", "name": "Plant", "sampleTime": "continuous"},
                              {"type": "Gain", "name": "Slow", "sampleTime": 0.2})",
                           R"("settings": {"Multitasking": true, "FixedStep": "0.1"}, )"));
  PeriodicFunctionMapping* atStep = listOutput(u"a", 0.1, 0.0);
  listOutput(u"b", 0.2, 0.0);
  stepPass();
  EXPECT_EQ(outputs().front(), atStep);
  EXPECT_EQ(atStep->getId(), 1073741824);
}

// A function that cannot be made (the legacy object's prototype script fails) ends the pass:
// the lists stay as they were and nothing is announced.
TEST_F(StepSyncTest, APassThatRaisesLeavesTheListsAsTheyWere) {
  load(kRates);
  model->setSetting("StepFunctionPrototypeControl", true);
  compile();
  stepPass();
  outputs().destroy(outputs().front());
  model->setGXLCPPFcnClass(UDInterface::create(UDInterface::kArgsClass).release());
  const vn::ScopedScriptFunction failing(
      "tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy",
      [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:test", "Failed", {}));
      });
  const std::vector<PeriodicFunctionMapping*> before = outputs().entries();
  events.clear();
  EXPECT_THROW(stepPass(), vn::IException);
  EXPECT_EQ(outputs().entries(), before);
  EXPECT_EQ(namesOf(outputs()), (std::vector<std::string>{"Step1", "Step2", "Step3"}));
  EXPECT_TRUE(events.empty());
}

// Without a current compiled form nothing changes, even at compile time, where the step
// function of a legacy object would be made anew.
TEST_F(StepSyncTest, NothingChangesWithoutACompiledModel) {
  load(kRates);
  model->setSetting("IncludeMdlTerminateFcn", false);
  PeriodicFunctionMapping* step = listOutput(u"Step", -1.0, -1.0);
  step->setLegacyPrototype(true);
  events.clear();
  EXPECT_FALSE(stepPass(true));
  mapping->syncCompile();
  EXPECT_EQ(outputs().entries(), std::vector<PeriodicFunctionMapping*>{step});
  EXPECT_EQ(events, std::vector<std::string>{onMapping("CppModelMappingSynced")});
}

// A compiled model without periodic functions loses every periodic function, announced once
// per function as the single-tasking or multitasking model's.
TEST_F(StepSyncTest, AModelWithoutPeriodicFunctionsLosesThemAll) {
  const struct {
    int functions;
    std::vector<std::string> events;
  } cases[] = {{1, deleted({"Step"})}, {2, deleted({"Step0", "Step1"})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.functions);
    load(modelText(R"({"type": "Constant", "name": "K", "sampleTime": "constant"})"));
    compile();
    for (int i = 0; i < c.functions; ++i) listOutput(u"f" + std::u16string(1, u'0' + i), 0.1, 0.0);
    events.clear();
    MappingUtils::syncCompile(*mapping);
    EXPECT_TRUE(outputs().empty());
    EXPECT_EQ(events, c.events);
  }
  // The step pass alone, without a task that runs periodically: a function binds to none.
  listOutput(u"f", 0.1, 0.0);
  events.clear();
  stepPass();
  EXPECT_TRUE(outputs().empty());
  EXPECT_EQ(events, deleted({"Step"}));
}

// While timing services take part in code generation, a function's deployment runs at its
// periodic rate, constrained to the first constraint of its rate.
TEST_F(StepSyncTest, DeploymentsRunAtThePeriodicRate) {
  compileAndLoad(kRates);
  const ScopedFeatureLevel on(*VNFEAT_TimingServicesInCodeGen, 1);
  stepPass();
  const vn::FunctionDeployment* deployment = outputs().at(2)->getFunctionDeployment();
  ASSERT_NE(deployment, nullptr);
  EXPECT_EQ(deployment->getKind(), vn::FunctionDeployment::Kind::PeriodicRate);
  EXPECT_EQ(deployment->getRateIndex(), -1);
  const vntp::Task& supervisor =
      *model->getCompBd()->taskConnectivityGraph().findTask(outputs().at(2)->getId());
  MappingServices::UpdateStepFunctionProperties(
      outputs().at(2), supervisor, 0.01, {{{0.5, 0.0}, 7}, {{0.1, 0.05}, 3}, {{0.1, 0.05}, 4}});
  EXPECT_EQ(deployment->getRateIndex(), 3);
}

TEST_F(StepSyncTest, FunctionsAreFoundByTheSampleTimeOfATid) {
  compileAndLoad(kRates);
  stepPass();
  EXPECT_EQ(MappingUtils::findStepFcnByTID(mapping, 2), outputs().at(2));
  EXPECT_EQ(MappingUtils::findOutputFcnByTID(mapping, 0), outputs().at(0));
  EXPECT_EQ(MappingUtils::findUpdateFcnByTID(mapping, 0), nullptr);
  EXPECT_EQ(MappingUtils::findStepFcnByTID(mapping, 9), nullptr) << "no such TID";
  EXPECT_EQ(MappingUtils::findStepFcnByTID(nullptr, 0), nullptr);
}

// ---- Compile time: the step prototype carried over the rebuild

class StepPrototypeTest : public StepSyncTest {
 protected:
  void SetUp() override {
    StepSyncTest::SetUp();
    compileAndSync(kOneRate);
  }
  // The model compiled and its mapping synchronised with it once.
  void compileAndSync(const std::string& text) {
    compileAndLoad(text);
    mapping->syncCompile();
    events.clear();
  }
  PeriodicFunctionMapping* step() const { return outputs().front(); }
};

// A prototype without arguments, or one from the legacy object, takes the prototype for code
// generation onto a new step function; a plain name and a prototype with arguments stay.
TEST_F(StepPrototypeTest, OnlyAStepWithoutArgumentsOrFromTheLegacyObjectIsRefreshed) {
  const struct {
    const char16_t* text;
    bool legacy;
    const char16_t* after;
    bool remade;
  } cases[] = {
      {u"run", false, u"run", false},
      {u"run(In1)", false, u"run(In1)", false},
      {u"run()", false, u"run(In1, *Out1)", true},
      {u"y = run(In1, Gone)", true, u"run(In1)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vn::utf16ToUtf8(c.text));
    step()->setCodeFunctionName(c.text);
    step()->setLegacyPrototype(c.legacy);
    const vn::mi::WeakRef<PeriodicFunctionMapping> before(step());
    mapping->syncCompile();
    EXPECT_EQ(step()->getCodeFunctionName(), c.after);
    EXPECT_EQ(before.get() == nullptr, c.remade);
    EXPECT_FALSE(step()->isLegacyPrototype());
  }
}

// The events of a refresh: the old step's new name, its removal, the new step's addition and
// name; the same on every compile while the prototype has no arguments (a model without
// ports).
TEST_F(StepPrototypeTest, AStepWithoutArgumentsIsRefreshedAtEveryCompile) {
  compileAndSync(modelText(R"({"type": "Gain", "name": "G", "sampleTime": 0.1})"));
  step()->setCodeFunctionName(u"run()");
  const std::string renamed =
      "CppModelMappingEntryPointFcnMappingEntityUpdated on "
      "Vantor.CppModelMapping.PeriodicFunctionMapping";
  const std::string periodicRenamed =
      "CppModelMappingPeriodicFcnMappingEntityUpdated on "
      "Vantor.CppModelMapping.PeriodicFunctionMapping";
  for (int compile = 0; compile < 2; ++compile) {
    events.clear();
    mapping->syncCompile();
    EXPECT_EQ(events, (std::vector<std::string>{
                          onMapping("CppModelMappingSynced"),
                          onMapping("EPFMappingEntityDeleted: Step"),
                          onMapping("EPFMappingEntityAdded: Step"),
                          renamed,
                          periodicRenamed,
                      }));
    EXPECT_EQ(step()->getCodeFunctionName(), u"run()");
  }
}

// The refresh remakes only the step function: the others stay with their names, unannounced.
TEST_F(StepPrototypeTest, TheOtherOutputFunctionsStay) {
  compileAndSync(kRates);
  outputs().at(2)->setCodeFunctionName(u"slow");
  step()->setCodeFunctionName(u"fast()");
  const vn::mi::WeakRef<PeriodicFunctionMapping> oldStep(step());
  std::vector<PeriodicFunctionMapping*> others = outputs().entries();
  others.erase(others.begin());
  events.clear();
  mapping->syncCompile();
  EXPECT_FALSE(oldStep);
  std::vector<PeriodicFunctionMapping*> after = outputs().entries();
  after.erase(after.begin());
  EXPECT_EQ(after, others);
  EXPECT_EQ(outputs().at(2)->getCodeFunctionName(), u"slow");
  EXPECT_EQ(step()->getCodeFunctionName(), u"fast(In1, *Out1)");
  const auto additions = std::count_if(events.begin(), events.end(), [](const std::string& e) {
    return e.starts_with("EPFMappingEntityAdded");
  });
  EXPECT_EQ(additions, 1);
  EXPECT_NE(std::ranges::find(events, onMapping("EPFMappingEntityAdded: Step0")), events.end());
}

// A prototype script that fails raises after the terminate pass and leaves the lists alone.
TEST_F(StepPrototypeTest, AFailingPrototypeScriptLeavesTheListsAsTheyWere) {
  step()->setCodeFunctionName(u"run()");
  events.clear();
  const vn::ScopedScriptFunction failing(
      "tessal.mapping.internal.StepFunctionMapping.syncPrototypeForCppCodeGen",
      [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:test", "Failed", {}));
      });
  const std::vector<PeriodicFunctionMapping*> before = outputs().entries();
  EXPECT_THROW(mapping->syncCompile(), vn::IException);
  EXPECT_EQ(outputs().entries(), before);
  EXPECT_EQ(step()->getCodeFunctionName(), u"run()");
  EXPECT_EQ(events, std::vector<std::string>{onMapping("CppModelMappingSynced")});
}

// Listeners that edit the mapping while the pass announces: the pass goes on, or ends when the
// mapping goes.
TEST_F(StepSyncTest, ListenersMayEditTheMappingMeanwhile) {
  compileAndLoad(kRates);
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [this](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        outputs().clear(Dropped::Destroyed);
                      });
  stepPass();
  EXPECT_TRUE(outputs().empty());
  vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg,
                      [this](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
                      });
  EXPECT_NO_THROW(stepPass());
}

}  // namespace
}  // namespace codemapping_cpp::testing
