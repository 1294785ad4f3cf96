// The entry-point factory and the model mapping's entry-point collections.
#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

// load() listens to both events on the mapping, so the size checks on log.entries count additions
// and deletions together.
const std::string kAdded = "EPFMappingEntityAdded";
const std::string kDeleted = "EPFMappingEntityDeleted";

// A model file with a function block; `extra` adds top-level keys.
std::string modelText(const std::string& extra = "") {
  // The extra text lands between the name and the blocks, so a non-empty one has to end with a
  // comma, or the JSON does not parse.
  return R"({"format": "vantor-model", "version": "1.0", "name": "ep",)" + extra + R"(
    "blocks": [{"type": "SubSystem", "name": "Adder", "isVantorFunction": true,
      "functionName": "add", "inputArguments": ["a", "b"], "outputArguments": ["sum"]}]})";
}

class EntryPointFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { QNInitialize_codemapping_cpp(nullptr); }

  // Tests call this themselves because settings and legacy data are part of the loaded text and
  // differ between tests. The cast to a reference throws std::bad_cast on another mapping type
  // instead of leaving a null pointer.
  void load(const std::string& text) {
    model = vn::loadModelText(text, "ep.json");
    mapping = &dynamic_cast<CppModelMapping&>(
        model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
    log.listen(*mapping, kAdded);
    log.listen(*mapping, kDeleted);
  }

  // Takes charge of a mapping that the factory or a create method returned as a raw pointer. It is
  // for mappings that stay outside the lists: one that was appended belongs to its list, and
  // wrapping it here would free it twice.
  template <class M>
  static std::unique_ptr<M> own(M* made) {
    return std::unique_ptr<M>(made);
  }

  std::unique_ptr<VNRootBD> model;
  CppModelMapping* mapping = nullptr;
  CppModelMappingFactory factory;
  EventLog log;
};

TEST_F(EntryPointFactoryTest, EntryPointsAreNamedByKindAndTask) {
  load(modelText());
  struct Case {
    PeriodicFunctionMapping* made;
    std::u16string name;
  };
  // The make functions take the task number second; the flag after it, when true, drops the
  // number: task 2 gives Step2 or plain Step. Zero and negative numbers are written out as they
  // are (Output0, Update-3). createPeriodicFunctionMapping takes the kind first, where 1 means
  // Output and 2 means Update.
  const Case cases[] = {
      {factory.makeStepFcn(mapping, 2, false, false), u"Step2"},
      {factory.makeStepFcn(mapping, 2, true, false), u"Step"},
      {factory.makeOutputFcn(mapping, 0, false, true), u"Output0"},
      {factory.makeUpdateFcn(mapping, -3, false), u"Update-3"},
      {factory.makePeriodicFcn(mapping, 12, false, "Rate"), u"Rate12"},
      {mapping->createPeriodicFunctionMapping(2, 7, false, false), u"Update7"},
      {mapping->createPeriodicFunctionMapping(1, 7, true, false), u"Output"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<PeriodicFunctionMapping> made = own(c.made);
    EXPECT_EQ(made->getVantorEntryPointFunctionName(), c.name);
    EXPECT_EQ(made->getParentMapping(), mapping);
    EXPECT_EQ(made->getCodeFunctionName(), u"");
    EXPECT_EQ(made->getPeriod(), -1.0);
  }
  // Kind 3 is not one it can make and gives null, so a caller has to check the result.
  EXPECT_EQ(mapping->createPeriodicFunctionMapping(3, 0, false, false), nullptr);
  EXPECT_EQ(own(factory.makeInitializeFcn(mapping))->getVantorEntryPointFunctionName(),
            u"Initialize");
  EXPECT_EQ(own(factory.makeTerminateFcn(mapping))->getVantorEntryPointFunctionName(),
            u"Terminate");
  EXPECT_EQ(own(mapping->createResetFunctionMapping("reset_a"))->getVantorEntryPointFunctionName(),
            u"reset_a");
  EXPECT_TRUE(log.entries.empty()) << "the factory fires nothing";
  EXPECT_TRUE(mapping->getOutputFcnsVecMutable().empty()) << "nor touches a list";
}

TEST_F(EntryPointFactoryTest, OnlyTheSingleOutputFunctionIsInherited) {
  load(modelText());
  auto* first = new PeriodicFunctionMapping(u"Step0");
  first->setCodeFunctionName(u"y = run(u)");
  mapping->getOutputFcnsVecMutable().append(first);
  // The last flag asks for the text of the one entry in the output list. Output and step functions
  // both inherit it, although the listed entry is a Step0.
  EXPECT_EQ(own(factory.makeOutputFcn(mapping, 1, false, true))->getCodeFunctionName(),
            u"y = run(u)");
  EXPECT_EQ(own(factory.makeStepFcn(mapping, 1, false, true))->getCodeFunctionName(),
            u"y = run(u)");
  EXPECT_EQ(own(factory.makeStepFcn(mapping, 1, false, false))->getCodeFunctionName(), u"");

  // With a second entry listed there is no single text to take over, so the result is empty
  // although Step0 still has its own.
  mapping->getOutputFcnsVecMutable().append(new PeriodicFunctionMapping(u"Step1"));
  EXPECT_EQ(own(factory.makeOutputFcn(mapping, 2, false, true))->getCodeFunctionName(), u"");
}

TEST_F(EntryPointFactoryTest, ALegacyControlObjectPrefillsTheNames) {
  const std::string legacy = R"(
    "settings": {"StepFunctionPrototypeControl": true},
    "legacyFunctionControl": {"class": "ModelCPPArgsClass", "functionName": "run",
      "initFunctionName": "start",
      "arguments": [{"argName": "u", "portName": "u", "category": "Pointer"}]},)";
  load(modelText(legacy));
  EXPECT_EQ(own(factory.makeInitializeFcn(mapping))->getCodeFunctionName(), u"start");
  EXPECT_EQ(own(factory.makeStepFcn(mapping, 0, true, false))->getCodeFunctionName(), u"run(*u)");
  // No output entry is listed here, so the flag that otherwise inherits from the list leads to the
  // legacy prototype.
  EXPECT_EQ(own(factory.makeOutputFcn(mapping, 0, false, true))->getCodeFunctionName(), u"run(*u)");
  EXPECT_EQ(own(factory.makeStepFcn(mapping, 0, false, false))->getCodeFunctionName(), u"")
      << "neither flag: the legacy prototype is not asked for";
  EXPECT_EQ(own(factory.makeTerminateFcn(mapping))->getCodeFunctionName(), u"");
  EXPECT_EQ(mapping->populateStepPrototypeFromFPC(), u"run(*u)");

  // The setting is read at the time of the call: the same mapping, not reloaded, now ignores the
  // legacy object.
  model->setSetting("StepFunctionPrototypeControl", false);
  EXPECT_EQ(own(factory.makeInitializeFcn(mapping))->getCodeFunctionName(), u"");
  EXPECT_EQ(own(factory.makeStepFcn(mapping, 0, true, false))->getCodeFunctionName(), u"");
  EXPECT_EQ(mapping->populateInitializeNameFromFPC(), u"");
}

TEST_F(EntryPointFactoryTest, LegacyNameReadsAndTheirFailures) {
  load(modelText(R"("settings": {"StepFunctionPrototypeControl": true},
    "legacyFunctionControl": {"class": "ModelCPPDefaultClass"},)"));
  EXPECT_EQ(mapping->populateInitializeNameFromFPC(), u"ep_initialize");
  const auto failing = [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:script", "UndefinedFunction", {"x"}));
  };
  vn::ScopedScriptFunction noInit(
      "tessal.mapping.internal.StepFunctionMapping.getInitializeNameFromGXLFcnClass", failing);
  vn::ScopedScriptFunction noStep(
      "tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy", failing);
  // The two reads treat a failing script differently: the initialize name falls back to empty,
  // while the step prototype lets the exception through, and makeStepFcn passes it on to its
  // caller.
  EXPECT_EQ(mapping->populateInitializeNameFromFPC(), u"") << "a failure yields no name";
  EXPECT_EQ(raisedId([&] { mapping->populateStepPrototypeFromFPC(); }),
            "vantor:script:UndefinedFunction");
  EXPECT_EQ(raisedId([&] { factory.makeStepFcn(mapping, 0, true, false); }),
            "vantor:script:UndefinedFunction");
}

TEST_F(EntryPointFactoryTest, OneShotEntriesAreCreatedUntilAppended) {
  load(modelText());
  bool created = false;
  const std::unique_ptr<EntryPointMapping> first =
      own(mapping->createOrGetInitializeFunctionMapping(created));
  EXPECT_TRUE(created);
  created = false;
  const std::unique_ptr<EntryPointMapping> second =
      own(mapping->createOrGetInitializeFunctionMapping(created));
  EXPECT_TRUE(created);
  // The first mapping is still alive, so the two addresses cannot coincide by reuse.
  EXPECT_NE(first, second) << "not appended: a second one is made";
  // The event is fired on creation, whether or not an append follows, with the entry's name as its
  // source.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[1].name, kAdded);
  EXPECT_EQ(log.entries[1].source, "Initialize");

  EntryPointMapping* terminate = mapping->createOrGetTerminateFunctionMapping(created);
  // Appending hands the entry over to the list. From then on the call finds it there instead of
  // making one, so its result must not be wrapped with own().
  mapping->getTerminateFcnsVecMutable().append(terminate);
  created = false;
  EXPECT_EQ(mapping->createOrGetTerminateFunctionMapping(created), terminate);
  EXPECT_FALSE(created);
  EXPECT_EQ(mapping->getTerminateFcnsVec(), std::vector<EntryPointMapping*>{terminate});
  EXPECT_TRUE(mapping->getInitFcnsVec().empty());
}

TEST_F(EntryPointFactoryTest, ClearingTheTerminateEntryHandsItToTheScripts) {
  load(modelText());
  bool created = false;
  EntryPointMapping* terminate = mapping->createOrGetTerminateFunctionMapping(created);
  mapping->getTerminateFcnsVecMutable().append(terminate);
  // The script handle is taken while the entry is still listed; it is what keeps the object alive
  // once the list lets go.
  const qvArray kept = terminate->toM();
  log.entries.clear();

  mapping->clearTerminateFcns();
  EXPECT_TRUE(mapping->getTerminateFcnsVec().empty());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].name, kDeleted);
  EXPECT_EQ(log.entries[0].source, "Terminate");
  EXPECT_EQ(vn::mi::getProperty(kept, "VantorFunctionName").toUtf8(), "Terminate")
      << "alive while a script refers to it";
  mapping->clearTerminateFcns();  // nothing left to clear
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(EntryPointFactoryTest, AStepPrototypeIsATextWithParenthesesOrAnAssignment) {
  load(modelText());
  EXPECT_FALSE(mapping->isStepFcnPrototypePresent());
  auto* step = new PeriodicFunctionMapping(u"Step");
  mapping->getOutputFcnsVecMutable().append(step);
  // The check looks for a parenthesis or an equals sign and does not parse: f) is no well-formed
  // prototype yet counts, while step_fcn is a bare name and does not.
  const std::pair<std::u16string, bool> cases[] = {
      {u"", false}, {u"step_fcn", false}, {u"step()", true}, {u"y = step", true}, {u"f)", true}};
  for (const auto& [text, present] : cases) {
    step->setCodeFunctionName(text);
    EXPECT_EQ(mapping->isStepFcnPrototypePresent(), present) << vn::utf16ToUtf8(text);
  }
}

TEST_F(EntryPointFactoryTest, AddedOutputFunctionsFollowTheCombineSetting) {
  load(modelText(R"("settings": {"CombineOutputUpdateFcns": false},)"));
  mapping->addOutputFunctionMapping();
  // Changed between the two calls to show that the setting is read at each add: off gives Output,
  // on gives Step.
  model->setSetting("CombineOutputUpdateFcns", true);
  mapping->addOutputFunctionMapping();
  const CppModelMapping::PeriodicList& outputs = mapping->getOutputFcnsVecMutable();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0]->getVantorEntryPointFunctionName(), u"Output");
  EXPECT_EQ(outputs[1]->getVantorEntryPointFunctionName(), u"Step");
  // An added function starts at offset 0, unlike a directly constructed one, whose offset is -1;
  // the period is -1 in both.
  EXPECT_EQ(outputs[1]->getOffset(), 0.0);
  EXPECT_EQ(outputs[1]->getPeriod(), -1.0);
  EXPECT_EQ(outputs[1]->getParentMapping(), mapping);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[1].source, "Step");
}

TEST_F(EntryPointFactoryTest, FunctionBlocksGetTheirFunctionAndDefaultPrototype) {
  load(modelText());
  const VNBlock* adder = model->blocks().front().get();
  VantorFunctionMapping* made = mapping->createOrGetFunctionMappingFromBlock(adder);
  EXPECT_EQ(made->getVantorEntryPointFunctionName(), u"add");
  ASSERT_NE(made->getMappedTo(), nullptr);
  // In the default prototype the output becomes the return value; with the flag passed as true
  // further down it becomes a trailing pointer argument instead.
  EXPECT_EQ(made->getMappedTo()->getPrototype(), "sum = add(a, b)");
  EXPECT_EQ(made->getParentMapping(), mapping);
  // Creating does not list the mapping; the caller appends it, after which the same block leads
  // back to the same object.
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());
  mapping->getVnFcnsVecMutable().append(made);
  EXPECT_EQ(mapping->createOrGetFunctionMappingFromBlock(adder), made);
  // No event here, in contrast to the one-shot entries, which announce themselves on creation.
  EXPECT_TRUE(log.entries.empty());

  EXPECT_EQ(own(factory.getCodePrototypeForVantorFunction(adder, true))->getPrototype(),
            "add(a, b, *sum)");
  EXPECT_EQ(raisedId([&] { factory.getCodePrototypeForVantorFunction(nullptr, false); }),
            "vantor:script:NotAFunctionBlock");
}

}  // namespace
}  // namespace codemapping_cpp::testing
