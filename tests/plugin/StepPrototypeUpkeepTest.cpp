// The step function's prototype object and argument cache kept in line with its text and the
// root ports: populateFPCData, populateArgSpecData, updateFPCMapping and validateFPC.
#include <memory>
#include <string>
#include <vector>

#include <vantor/script.hpp>

#include "SyncFixture.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/StepFunctionPrototype.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

const std::string kPorts = R"({"type": "Inport", "name": "u", "port": 1},
                             {"type": "Outport", "name": "y", "port": 1})";

class StepPrototypeUpkeep : public SyncFixture {
 protected:
  // A model with these blocks and a step mapping whose code function text is `text`.
  void loadWithStep(const std::string& blocks, const std::string& text) {
    load(modelText(blocks));
    mapping->getOutputFcnsVecMutable().append(
        mapping->createPeriodicFunctionMapping(0, 0, true, false));
    step().setCodeFunctionName(vn::utf8ToUtf16(text));
  }
  PeriodicFunctionMapping& step() const { return *mapping->getOutputFcnsVecMutable().front(); }
  std::string stepText() const { return vn::utf16ToUtf8(step().getCodeFunctionName()); }
  // Each cached argument as "NAME@POSITION".
  std::vector<std::string> cached() const {
    std::vector<std::string> specs;
    for (const gxlCPPFcnProtoCtrlArgSpec& spec : mapping->getStepArgSpecs())
      specs.push_back(spec.GetArgName() + "@" + std::to_string(spec.position));
    return specs;
  }
};

TEST_F(StepPrototypeUpkeep, APrototypeIsCachedOnceAndStaysWhileCurrent) {
  loadWithStep(kPorts, "y = step(u)");
  mapping->populateFPCData();
  EXPECT_EQ(cached(), (std::vector<std::string>{"y@1", "u@2"}));
  const StepFunctionPrototype* first = step().getMappedTo();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getPrototype(), "y = step(u)");
  mapping->populateFPCData();
  EXPECT_EQ(step().getMappedTo(), first) << "nothing rebuilt while text and cache agree";
  EXPECT_EQ(cached(), (std::vector<std::string>{"y@1", "u@2"}));
}

// No argument of an earlier prototype survives a step function that has none to give: here the
// mapping lists no root port (no sync has run) and the step function becomes a plain name.
TEST_F(StepPrototypeUpkeep, ACacheThatIsNotRepopulatedIsCleared) {
  for (const auto populate :
       {&CppModelMapping::populateFPCData, &CppModelMapping::populateArgSpecData}) {
    loadWithStep(kPorts, "y = step(u)");
    mapping->populateFPCData();
    ASSERT_FALSE(cached().empty());
    step().setCodeFunctionName(u"step");
    (mapping->*populate)();
    EXPECT_EQ(cached(), std::vector<std::string>{});
  }
}

TEST_F(StepPrototypeUpkeep, AnEditAddsAndDropsThePortsArgument) {
  loadWithStep(kPorts, "y = step()");
  mapping->updateFPCMapping(&block(u"u"), "add");
  EXPECT_EQ(stepText(), "y = step(u)");
  EXPECT_EQ(cached(), (std::vector<std::string>{"y@1", "u@2"}));
  mapping->updateFPCMapping(&block(u"y"), "remove");
  EXPECT_EQ(stepText(), "step(u)");
  EXPECT_EQ(cached(), (std::vector<std::string>{"u@1"}));
}

// A plain name, no port, an edit that answers no text and one whose answer cannot be read
// leave the step function and the cache as they were.
TEST_F(StepPrototypeUpkeep, EditsThatCannotApplyChangeNothing) {
  loadWithStep(kPorts, "step");
  mapping->updateFPCMapping(&block(u"u"), "add");
  EXPECT_EQ(stepText(), "step");

  step().setCodeFunctionName(u"y = step()");
  mapping->populateFPCData();
  const std::vector<std::string> before = cached();
  mapping->updateFPCMapping(nullptr, "add");
  EXPECT_EQ(stepText(), "y = step()");

  const std::string edit = "tessal.mapping.internal.StepFunctionMapping.addPortToMapping";
  {
    const vn::ScopedScriptFunction answersNoText(
        edit, [](int, const std::vector<qvArray>&) { return std::vector{qvArray::scalar(1)}; });
    mapping->updateFPCMapping(&block(u"u"), "add");
  }
  EXPECT_EQ(stepText(), "y = step()");
  {
    const vn::ScopedScriptFunction answersAStrangePort(edit, [](int, const std::vector<qvArray>&) {
      return std::vector{qvArray::text("y = step(nowhere)")};
    });
    EXPECT_EQ(raisedId([&] { mapping->updateFPCMapping(&block(u"u"), "add"); }),
              "tessaldictionary:mapping:ArgumentNotAPort");
  }
  EXPECT_EQ(stepText(), "y = step()");
  EXPECT_EQ(cached(), before);
}

TEST_F(StepPrototypeUpkeep, ValidationForCodeGenerationChecksTheStepArguments) {
  load(modelText(kPorts, R"("settings": {"CAPIRootInports": true}, )"));
  mapping->validateFPC("codegen");  // no step function: the mapping validation only
  loadWithStep(kPorts, "y = step(u)");
  model->setSetting("CAPIRootInports", true);
  mapping->validateFPC("simulation");
  EXPECT_EQ(raisedId([&] { mapping->validateFPC("codegen"); }),
            "vantor:codegen:CAPIInportInStepPrototype");
}

}  // namespace
}  // namespace codemapping_cpp::testing
