/*
 * Checks how an entry-point mapping stores its code function text and how a periodic mapping adds
 * a rate, task-based names and a shared step prototype. Both fixtures append one mapping to a list
 * of the fixture's model mapping and record its events. Text goes in whole through
 * setCodeFunctionName or by name alone through setOnlyCodeFunctionName, which for a prototype
 * relies on two script functions that tests replace for one scope. Event counts and the model's
 * dirty flag show whether a call changed something, so tests clear them before the step they
 * measure.
 */
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

const std::string kEntryPointEvent = "CppModelMappingEntryPointFcnMappingEntityUpdated";
const std::string kPeriodicEvent = "CppModelMappingPeriodicFcnMappingEntityUpdated";
const char* const kGetName = "tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName";
const char* const kSetName = "tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName";

// The return type of the lambda is spelled out because its body ends in a throw and has no return
// statement to deduce it from.
vn::ScriptFunction failing() {
  return [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:script", "UndefinedFunction", {"x"}));
  };
}

vn::ScriptFunction answering(qvArray answer) {
  return [answer](int, const std::vector<qvArray>&) { return std::vector<qvArray>{answer}; };
}

// An entry-point mapping held by the fixture's model mapping, with its events recorded.
class EntryPointMappingTest : public MappingFixture {
 protected:
  // The base runs first because it supplies mapping and model. The dirty flag is cleared last, so
  // a dirty model in a test comes from the test's own calls and not from the append.
  void SetUp() override {
    MappingFixture::SetUp();
    entry = new EntryPointMapping(u"Reset1");
    entry->setParentMapping(mapping);
    mapping->getResetFcnsVecMutable().append(entry);
    log.listen(*entry, kEntryPointEvent);
    model->setDirty(false);
  }

  EntryPointMapping* entry = nullptr;
  EventLog log;
};

TEST_F(EntryPointMappingTest, SettingTheTextMarksTheModelAndFiresOnce) {
  entry->setCodeFunctionName(u"reset_fcn");
  entry->setCodeFunctionName(u"reset_fcn");
  EXPECT_EQ(entry->getCodeFunctionName(), u"reset_fcn");
  EXPECT_EQ(entry->getMappedToKey(), u"reset_fcn");
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(log.names(), std::vector<std::string>{kEntryPointEvent});
}

TEST_F(EntryPointMappingTest, TheNameAloneComesOutOfAPrototype) {
  struct Case {
    std::u16string text, only, forCodeGen;
  };
  // A text from which no name can be read, such as y = (u) or the unclosed broken(, gives an empty
  // name, and code generation then uses step. An empty text is different and stays empty for code
  // generation too. A text without parentheses is taken as the name itself.
  const Case cases[] = {
      {u"", u"", u""},
      {u"plain_name", u"plain_name", u"plain_name"},
      {u"y = run(u)", u"run", u"run"},
      {u"$N_step(u)", u"$N_step", u"$N_step"},
      {u"y = (u)", u"", u"step"},
      {u"broken(", u"", u"step"},
  };
  for (const Case& c : cases) {
    entry->setCodeFunctionName(c.text);
    EXPECT_EQ(entry->getOnlyCodeFunctionName(), c.only) << vn::utf16ToUtf8(c.text);
    EXPECT_EQ(entry->getCodeFunctionNameForCodeGen(), c.forCodeGen) << vn::utf16ToUtf8(c.text);
  }
}

TEST_F(EntryPointMappingTest, ReplacingTheNameFiresTwice) {
  // stepOut contains the old name step, so a plain search and replace would change the output as
  // well.
  entry->setCodeFunctionName(u"stepOut = step(u)");
  log.entries.clear();
  entry->setOnlyCodeFunctionName(u"run");
  EXPECT_EQ(entry->getCodeFunctionName(), u"stepOut = run(u)");
  // Replacing a name costs two events where setCodeFunctionName fires one, so a listener must
  // accept being called twice for one replacement.
  EXPECT_EQ(log.names(), (std::vector<std::string>{kEntryPointEvent, kEntryPointEvent}));

  log.entries.clear();
  entry->setOnlyCodeFunctionName(u"run");  // the current name: nothing happens
  EXPECT_TRUE(log.entries.empty());

  entry->setOnlyCodeFunctionName(u"");  // the name goes, the prototype stays
  EXPECT_EQ(entry->getCodeFunctionName(), u"stepOut = (u)");
  EXPECT_EQ(entry->getCodeFunctionNameForCodeGen(), u"step");
}

TEST_F(EntryPointMappingTest, APlainTextIsReplacedWithoutAScript) {
  // Both scripts would throw, so the calls succeed just because a text that is no prototype is
  // replaced directly. Two calls at two events each make the four, even though the first starts
  // from an empty text.
  vn::ScopedScriptFunction noGet(kGetName, failing());
  vn::ScopedScriptFunction noSet(kSetName, failing());
  entry->setOnlyCodeFunctionName(u"first");
  EXPECT_EQ(entry->getCodeFunctionName(), u"first");
  entry->setOnlyCodeFunctionName(u"second");
  EXPECT_EQ(entry->getCodeFunctionName(), u"second");
  EXPECT_EQ(log.entries.size(), 4u);
}

TEST_F(EntryPointMappingTest, AnEmptyNameReachesTheScriptAsTheMarker) {
  entry->setCodeFunctionName(u"y = f(u)");
  std::vector<std::string> seen;
  vn::ScopedScriptFunction recorder(kSetName, [&](int, const std::vector<qvArray>& in) {
    seen = {in.at(0).toUtf8(), in.at(1).toUtf8()};
    return std::vector<qvArray>{qvArray::text("what the script says")};
  });
  entry->setOnlyCodeFunctionName(u"");
  // The script receives the whole text and, for the empty name, a marker word instead of an empty
  // string. Its answer is stored as the complete new text.
  EXPECT_EQ(seen, (std::vector<std::string>{"y = f(u)", "USE_DEFAULT_FROM_FUNCTION_CLASSES"}));
  EXPECT_EQ(entry->getCodeFunctionName(), u"what the script says");
}

TEST_F(EntryPointMappingTest, ScriptFailuresLeaveTheMappingAsItWas) {
  entry->setCodeFunctionName(u"y = f(u)");
  log.entries.clear();
  model->setDirty(false);
  {
    vn::ScopedScriptFunction broken(kSetName, failing());
    EXPECT_THROW(entry->setOnlyCodeFunctionName(u"g"), vn::IException);
  }
  // The host's own setter refuses a name that is none.
  EXPECT_THROW(entry->setOnlyCodeFunctionName(u"not a name"), vn::IException);
  {
    vn::ScopedScriptFunction broken(kGetName, failing());
    EXPECT_THROW(entry->getOnlyCodeFunctionName(), vn::IException);
    EXPECT_THROW(entry->getCodeFunctionNameForCodeGen(), vn::IException);
    // Replacing also needs the getter, because the current name is read to see whether anything
    // changes.
    EXPECT_THROW(entry->setOnlyCodeFunctionName(u"g"), vn::IException);
  }
  // The scripts are asked before anything is stored, so an exception leaves text, dirty flag and
  // listeners untouched.
  EXPECT_EQ(entry->getCodeFunctionName(), u"y = f(u)");
  EXPECT_FALSE(model->isDirty());
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(EntryPointMappingTest, NonTextAnswersCountAsEmpty) {
  entry->setCodeFunctionName(u"y = f(u)");
  {
    vn::ScopedScriptFunction number(kGetName, answering(qvArray::scalar(3)));
    EXPECT_EQ(entry->getOnlyCodeFunctionName(), u"");
  }
  vn::ScopedScriptFunction number(kSetName, answering(qvArray::scalar(3)));
  // A non-text answer is not a failure: the old prototype is replaced by an empty text, where a
  // throwing script would have kept it.
  entry->setOnlyCodeFunctionName(u"g");
  EXPECT_EQ(entry->getCodeFunctionName(), u"");
}

TEST_F(EntryPointMappingTest, InvalidTextIsRefusedBeforeAnythingChanges) {
  entry->setCodeFunctionName(u"kept");
  // A lone high surrogate is not valid UTF-16, and the byte C3 without a continuation byte is not
  // valid UTF-8.
  EXPECT_THROW(entry->setCodeFunctionName(std::u16string(1, char16_t(0xD800))), vn::IException);
  EXPECT_THROW(entry->setName("\xC3("), vn::IException);
  EXPECT_EQ(entry->getCodeFunctionName(), u"kept");
  EXPECT_EQ(entry->getName(), "Reset1");
}

TEST_F(EntryPointMappingTest, OnlyANamedCodeFunctionCountsAsMapped) {
  // The result is true for an empty text, unless the name is exactly Initialize or Terminate;
  // Reset1 with the text r gives false. The comparison is case-sensitive, so initialize is no
  // exception.
  const std::tuple<std::string, std::u16string, bool> cases[] = {
      {"Initialize", u"", false}, {"Terminate", u"", false}, {"Reset1", u"", true},
      {"Reset1", u"r", false},    {"initialize", u"", true},
  };
  for (const auto& [name, text, lacking] : cases) {
    EntryPointMapping candidate;
    candidate.setName(name);
    candidate.setCodeFunctionName(text);
    EXPECT_EQ(candidate.hasValidMappedTo(), lacking) << name;
  }
}

TEST_F(EntryPointMappingTest, ACopyKeepsTheTextButNotTheRegisteredName) {
  entry->setCodeFunctionName(u"reset_fcn");
  entry->setRegisteredCodeFunctionName(u"registered");
  EXPECT_EQ(entry->getRegisteredCodeFunctionName(), u"registered");
  EntryPointMapping copy(*entry);
  EXPECT_EQ(copy.getCodeFunctionName(), u"reset_fcn");
  EXPECT_EQ(copy.getName(), "Reset1");
  EXPECT_EQ(copy.getParentMapping(), mapping);
  EXPECT_EQ(copy.getRegisteredCodeFunctionName(), u"");
  EXPECT_EQ(copy.getFunctionDeployment(), nullptr);
}

TEST_F(EntryPointMappingTest, DeploymentsFollowTheTimingSwitch) {
  EXPECT_EQ(entry->getFunctionDeployment(), nullptr);
  vn::FunctionDeployment source;
  source.updatePeriodicRateFunction(true, 4);
  entry->setFunctionDeployment(&source);  // switch off: no effect
  {
    ScopedFeatureLevel on(*VNFEAT_TimingServicesInCodeGen, 1);
    EXPECT_EQ(entry->getFunctionDeployment(), nullptr);
    entry->setFunctionDeployment(&source);
    ASSERT_NE(entry->getFunctionDeployment(), nullptr);
    EXPECT_EQ(entry->getFunctionDeployment()->getRateIndex(), 4);

    EntryPointMapping made;
    // A mapping constructed while the switch is on starts with a deployment, whereas entry was
    // made before and had none until it was set.
    EXPECT_NE(made.getFunctionDeployment(), nullptr);
    EntryPointMapping copy(*entry);
    ASSERT_NE(copy.getFunctionDeployment(), entry->getFunctionDeployment());
    EXPECT_EQ(copy.getFunctionDeployment()->getRateIndex(), 4);
  }
  // The getter looks at the switch on each read: what was set above is hidden again once the level
  // is restored.
  EXPECT_EQ(entry->getFunctionDeployment(), nullptr);
}

TEST_F(EntryPointMappingTest, ScriptsSeeTheClassesAndTheirMembers) {
  const qvArray self = entry->toM();
  vn::mi::setProperty(self, "Prototype", qvArray::text("y = f(u)"));
  EXPECT_EQ(vn::mi::getProperty(self, "VantorFunctionName").toUtf8(), "Reset1");
  EXPECT_EQ(vn::mi::callMethod("getCodeFunctionName", {self}).at(0).toUtf8(), "f");
  vn::mi::callMethod("setCodeFunctionName", {self, qvArray::text("g")});
  EXPECT_EQ(vn::mi::getProperty(self, "Prototype").toUtf8(), "y = g(u)");
  // One event from writing Prototype and two from replacing the name f by g.
  EXPECT_EQ(log.entries.size(), 3u);

  // A listed entry keeps the parent that lists it; a free one takes any.
  EXPECT_EQ(&vn::mi::getProperty(self, "ParentMapping").objectAt(0), mapping);
  EXPECT_EQ(vantor_test::raisedId([&] { vn::mi::setProperty(self, "ParentMapping", qvArray()); }),
            "tessaldictionary:mapping:ParentFixedByList");
  vn::mi::setProperty(self, "ParentMapping", mapping->toM());  // the same parent: nothing
  EXPECT_EQ(entry->getParentMapping(), mapping);
  const qvArray free = vn::mi::construct("Vantor.CppModelMapping.EntryPointMapping");
  vn::mi::setProperty(free, "ParentMapping", mapping->toM());
  EXPECT_EQ(&vn::mi::getProperty(free, "ParentMapping").objectAt(0), mapping);
  vn::mi::setProperty(free, "ParentMapping", qvArray());
  EXPECT_TRUE(vn::mi::getProperty(free, "ParentMapping").isEmpty());
  EXPECT_THROW(vn::mi::setProperty(free, "ParentMapping", self), vn::IException);

  const qvArray made = vn::mi::construct("Vantor.CppModelMapping.EntryPointMapping");
  EXPECT_EQ(vn::mi::getProperty(made, "Prototype").toUtf8(), "");
  EXPECT_THROW(vn::mi::construct("Vantor.CppModelMapping.FunctionMapping"), vn::IException);
  EXPECT_THROW(vn::mi::callMethod("delete", {self}), vn::IException);
}

// Periodic mappings.

class PeriodicFunctionMappingTest : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    step = new PeriodicFunctionMapping(u"Step");
    step->setParentMapping(mapping);
    mapping->getOutputFcnsVecMutable().append(step);
    log.listen(*step, kEntryPointEvent);
    log.listen(*step, kPeriodicEvent);
  }

  PeriodicFunctionMapping* step = nullptr;
  EventLog log;
};

TEST_F(PeriodicFunctionMappingTest, TheSetterFiresBothEventsInOrder) {
  step->setCodeFunctionName(u"step(u)");
  step->setCodeFunctionName(u"step(u)");
  EXPECT_EQ(log.names(), (std::vector<std::string>{kEntryPointEvent, kPeriodicEvent}));
  // The scripting side is bound to the entry-point setter.
  log.entries.clear();
  vn::mi::setProperty(step->toM(), "Prototype", qvArray::text("run(u)"));
  EXPECT_EQ(log.names(), std::vector<std::string>{kEntryPointEvent});
}

TEST_F(PeriodicFunctionMappingTest, NamesComeFromKindAndTask) {
  // Kinds 0, 1 and 2 give Step, Output and Update; the flag drops the task number. An unknown kind
  // has no word of its own, leaving the bare number (7 with task 3 gives 3) or, with the flag, an
  // empty name.
  const std::tuple<int, bool, int, std::u16string> cases[] = {
      {0, true, 5, u"Step"},   {1, false, 2, u"Output2"}, {2, false, -1, u"Update-1"},
      {0, false, 0, u"Step0"}, {7, false, 3, u"3"},       {-1, true, 3, u""},
  };
  step->setCodeFunctionName(u"kept(u)");
  for (const auto& [kind, single, task, name] : cases) {
    step->updateVantorFunctionName(kind, single, task);
    EXPECT_EQ(step->getVantorEntryPointFunctionName(), name) << kind << " " << task;
  }
  EXPECT_EQ(step->getCodeFunctionName(), u"kept(u)");
}

TEST_F(PeriodicFunctionMappingTest, StartsUnreachedAndIsAlwaysMapped) {
  EXPECT_EQ(step->getPeriod(), -1.0);
  EXPECT_EQ(step->getOffset(), -1.0);
  EXPECT_EQ(step->getId(), -1);
  EXPECT_EQ(step->getMappedTo(), nullptr);
  EXPECT_FALSE(step->isLegacyPrototype());
  // False despite the empty text, for which a plain entry-point mapping with a name such as Reset1
  // answers true.
  EXPECT_FALSE(step->hasValidMappedTo());
}

TEST_F(PeriodicFunctionMappingTest, TheStepPrototypeIsOwnedAndShared) {
  auto* prototype = new StepFunctionPrototype("step(In1)", model.get());
  step->setMappedTo(prototype);
  step->setMappedTo(prototype);  // already held: nothing changes
  EXPECT_EQ(step->getMappedTo(), prototype);

  PeriodicFunctionMapping other(u"Step1");
  // Both mappings now hold the same object, and it is freed with the last holder; clearing step
  // leaves it usable through other.
  other.setMappedTo(prototype);  // joins the ownership instead of owning it twice
  step->setMappedTo(nullptr);
  EXPECT_EQ(step->getMappedTo(), nullptr);
  EXPECT_EQ(other.getMappedTo()->getPrototype(), "step(In1)");
}

TEST_F(PeriodicFunctionMappingTest, ACopyGetsItsOwnPrototypeAndStartsAfresh) {
  step->setPeriod(0.1);
  step->setOffset(0.05);
  step->setId(3);
  step->setPartitionName(u"P1");
  step->setLegacyPrototype(true);
  step->setMappedTo(new StepFunctionPrototype("step(In1)", model.get()));
  step->setCodeFunctionName(u"step(In1)");

  PeriodicFunctionMapping copy(*step);
  EXPECT_EQ(copy.getPeriod(), 0.1);
  EXPECT_EQ(copy.getOffset(), 0.05);
  // The rate and the text are copied, while id, partition name and legacy flag return to their
  // starting values.
  EXPECT_EQ(copy.getId(), -1);
  EXPECT_EQ(copy.getPartitionName(), u"");
  EXPECT_FALSE(copy.isLegacyPrototype());
  EXPECT_EQ(copy.getCodeFunctionName(), u"step(In1)");
  ASSERT_NE(copy.getMappedTo(), nullptr);
  EXPECT_NE(copy.getMappedTo(), step->getMappedTo());
  EXPECT_EQ(copy.getMappedTo()->getPrototype(), "step(In1)");
  EXPECT_EQ(copy.getMappedTo()->getRootBd(), model.get());
}

TEST_F(PeriodicFunctionMappingTest, ScriptPropertiesReadAndWriteTheRate) {
  const qvArray self = step->toM();
  vn::mi::setProperty(self, "Period", qvArray::scalar(0.2));
  vn::mi::setProperty(self, "Id", qvArray::int32(4));
  vn::mi::setProperty(self, "PartitionName", qvArray::text("P"));
  EXPECT_EQ(step->getPeriod(), 0.2);
  EXPECT_EQ(vn::mi::getProperty(self, "Id").toDouble(), 4.0);
  EXPECT_EQ(vn::mi::getProperty(self, "Offset").toDouble(), -1.0);
  EXPECT_EQ(step->getPartitionName(), u"P");
  // An Id has to be a whole number; 1.5 is refused, not rounded, and the 4 stays.
  EXPECT_THROW(vn::mi::setProperty(self, "Id", qvArray::scalar(1.5)), vn::IException);
  EXPECT_EQ(step->getId(), 4);
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
