// Whether a model uses the C++ mapping, when its mapping is fit to be used, and the validation
// that asks the host's validation function.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/codespecifications.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/edits.hpp>
#include <vantor/feature.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "validation/CppValidation.hpp"

namespace codemapping_cpp::testing {
namespace {

constexpr const char* kValidationFunction = "tessal.dictionary.internal.runCppValidation";

// Each test loads its own controller model, so a setting changed in one test does not reach the
// next. The counters record only calls that go through a function installed by answering(); while
// the host's own function is in place they stay at zero and empty.
class ValidationLayer : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before SetUp loads the model and destroyed after the
  // model is gone.
  const KeptFeatureLevels keptLevels;  // the example sets some
  void SetUp() override {
    // Must come before the load, because initialisation registers the factory for the model's C++
    // mapping.
    QNInitialize_codemapping_cpp(nullptr);
    model = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/controller.model.json");
  }

  // Replaces the validation function by one that answers `answer` and counts its calls.
  std::unique_ptr<vn::ScopedScriptFunction> answering(std::vector<qvArray> answer) {
    // The replacement lasts only as long as the returned object, so a caller has to keep it in a
    // local. The lambda holds a copy of the answer but refers to this fixture for the counters.
    return std::make_unique<vn::ScopedScriptFunction>(
        kValidationFunction, [this, answer](int, const std::vector<qvArray>& inputs) {
          ++calls;
          // The stage name is the second input; at() throws if the function is ever called with
          // fewer.
          stages.push_back(inputs.at(1).toUtf8());
          return answer;
        });
  }

  // Gives the first item of the diagnostic that the validation raises. Exceptions of other types
  // are not caught here and fail the test by themselves. If nothing is raised, the failure is
  // recorded without stopping the test, and the empty item makes the caller's comparisons fail
  // too.
  vn::DiagnosticItem raisedBy(const std::string& stage) const {
    try {
      CppValidation::runValidation(model.get(), stage);
    } catch (const vn::IException& error) {
      return error.diagnostic().front();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
  }

  std::unique_ptr<VNRootBD> model;
  int calls = 0;
  std::vector<std::string> stages;
};

// The flag has to be of logical type as well as true: the number 1 and the text "true" are both
// refused.
TEST_F(ValidationLayer, OnlyALogicalTrueAnswerPasses) {
  const struct {
    const char* what;
    std::vector<qvArray> answer;
    bool passes;
  } cases[] = {
      {"logical true", {qvArray::logical(true), qvArray::text("")}, true},
      {"logical false", {qvArray::logical(false), qvArray::text("a: b")}, false},
      {"the number 1", {qvArray::scalar(1), qvArray::text("")}, false},
      {"a text", {qvArray::text("true"), qvArray::text("")}, false},
  };
  for (const auto& [what, answer, passes] : cases) {
    // Lives for one pass of the loop, so each case removes its function before the next installs
    // another.
    const auto replaced = answering(answer);
    if (passes) {
      EXPECT_NO_THROW(CppValidation::runValidation(model.get(), "codegen")) << what;
      continue;
    }
    const vn::DiagnosticItem item = raisedBy("codegen");
    EXPECT_EQ(item.id(), "Vantor:Engine:GXLCGCPPClassGenValidateError") << what;
    // The arguments are the model's name and the second answer unchanged, even when that is empty:
    // the number 1 gives {"controller", ""}.
    EXPECT_EQ(item.args, (std::vector<std::string>{"controller", answer[1].toUtf8()})) << what;
  }
}

TEST_F(ValidationLayer, AFunctionThatRaisesGivesItsOwnDiagnostic) {
  const vn::ScopedScriptFunction raising(
      kValidationFunction, [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        throw vn::IException(vn::Diagnostic::create("vantor:dds", "UnknownModel", {"x"}));
      });
  // The function's own error comes through as raised, not wrapped in the validation error of the
  // test above.
  EXPECT_EQ(raisedBy("codegen").id(), "vantor:dds:UnknownModel");
}

TEST_F(ValidationLayer, TheHostsFunctionFindsTheMappingsProblems) {
  // No replacement is installed here, so the host's function runs. Passing first shows that the
  // later failure comes from the class name alone.
  EXPECT_NO_THROW(CppValidation::runValidation(model.get(), "codegen"));
  auto& mapping = dynamic_cast<CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  // A C++ keyword cannot name a class, which gives the host's function one problem to report.
  mapping.getCppClassReference()->setClassname(u"class");
  const vn::DiagnosticItem item = raisedBy("codegen");
  // The second argument carries the function's message, which names the offending property by its
  // path.
  EXPECT_NE(item.args.at(1).find("CppClassReference.ClassName: "), std::string::npos);
  // The mapping's own hook validates its model the same way.
  EXPECT_THROW(mapping.validateDefault("codegen"), vn::IException);
}

TEST_F(ValidationLayer, AnAutosarModelNeverUsesTheMappingAndSkipsTheFinalValidation) {
  const auto replaced = answering({qvArray::logical(false), qvArray::text("x: y")});
  // Compiled once, before the setting changes, so both final validations below look at the same
  // compiled form and differ only in the setting.
  const auto compiled = vn::compile(*model);
  EXPECT_TRUE(CppValidation::UsesCppMapping(model.get(), false));
  EXPECT_THROW(CppValidation::FinalValidation(compiled.get()), vn::IException);
  EXPECT_EQ(stages, std::vector<std::string>{"finalvalidation"});

  model->setSetting("AutosarCompliant", true);
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), false));
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));
  EXPECT_NO_THROW(CppValidation::FinalValidation(compiled.get()));
  // Still the one call from before the setting changed: the second final validation returned
  // without asking, although the function would have refused. It also shows that UsesCppMapping
  // does not call it.
  EXPECT_EQ(calls, 1);
}

TEST_F(ValidationLayer, TheCompiledFormDecidesWhenAskedAboutIt) {
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));  // not compiled
  vn::compile(*model);
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));  // no model-reference build
  // With another packaging the answer is false even without asking about the compiled form, where
  // the unchanged example answers true.
  model->setSetting("CodeInterfacePackaging", std::string("Nonreusable function"));
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), false));
}

TEST_F(ValidationLayer, TheMappingIsUsableOnlyInAQuietState) {
  // A model without a C++ mapping yields a list with one null entry, as the end of this test
  // shows, so the pointer is checked and not the size.
  CppModelMapping* active = MappingUtils::getCppMappings(model.get()).front();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), active);
  // The same quiet model gives nothing when the flag is false, so the flag matters as well as the
  // model's state.
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), false), nullptr);
  EXPECT_EQ(CppValidation::getMappingIfValid(nullptr, true), nullptr);
  {
    const vn::edit::BusyScope busy(*model);
    // Two scopes overlap to show that busy states nest; once both have ended the mapping is usable
    // again.
    const vn::edit::BusyScope nested(*model);
    EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), nullptr);
  }
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), active);
  model->setLoading(true);
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), nullptr);
  model->setLoading(false);

  // A model that never had a mapping: the lookup gives null, while the list still has its one null
  // entry.
  const VNRootBD empty(u"empty");
  EXPECT_EQ(CppValidation::getMappingIfValid(&empty, true), nullptr);
  EXPECT_EQ(MappingUtils::getCppMappings(const_cast<VNRootBD*>(&empty)),
            std::vector<CppModelMapping*>{nullptr});
}

TEST_F(ValidationLayer, NoModelAnswersFalseOrDoesNothing) {
  // Would refuse if asked, so a call that slipped through would show both as an exception and in
  // the count.
  const auto replaced = answering({qvArray::logical(false), qvArray::text("x: y")});
  EXPECT_FALSE(CppValidation::UsesCppMapping(nullptr, false));
  EXPECT_NO_THROW(CppValidation::runValidation(nullptr, "codegen"));
  EXPECT_NO_THROW(CppValidation::FinalValidation(nullptr));
  // Belongs to no model, so its hook has nothing to validate and returns quietly.
  CppModelMapping unattached;
  EXPECT_NO_THROW(unattached.validateDefault("codegen"));
  EXPECT_EQ(calls, 0);
}

// The models a final validation of the hierarchy's top model encapsulates must be loaded,
// compiled and generate a C++ class; the first that is not names its block and model.
TEST_F(ValidationLayer, TheFinalValidationNeedsEachReferencedModelReadyForTheClass) {
  const auto top = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/hierarchy/top.model.json");
  const VNBlock& middleBlock = *top->findBlock(nullptr, u"Middle");
  VNRootBD& middle = *middleBlock.getReferencedModel();
  // Compiles again on each call, so the result reflects the settings at that moment. The steps
  // below depend on whether a change comes before or after this call.
  const auto compiledTop = [&] { return vn::compile(*top, {VN_MDLREF_CODE, false}); };
  // A default item, recognised by its empty key, means that the validation passed.
  const auto raised = [](const std::shared_ptr<const VNCompBD>& compiled) -> vn::DiagnosticItem {
    try {
      CppValidation::FinalValidation(compiled.get());
    } catch (const vn::IException& error) {
      return error.diagnostic().front();
    }
    return {};
  };
  EXPECT_TRUE(raised(compiledTop()).key.empty());

  middle.setSetting("CodeInterfacePackaging", std::string("Reusable function"));
  const vn::DiagnosticItem notAClass = raised(compiledTop());
  EXPECT_EQ(notAClass.id(), "vantor:mdlref:NotACppClass");
  // The block's path comes first, then the name of the model it refers to.
  EXPECT_EQ(notAClass.args, (std::vector<std::string>{"top/Middle", "middle"}));

  // Undoes the previous fault, so that the next one found is the stale compile and not the
  // packaging.
  middle.setSetting("CodeInterfacePackaging", std::string("C++ class"));
  auto compiled = compiledTop();
  middle.setSetting("Multitasking", false);  // changed since the compile
  EXPECT_EQ(raised(compiled).id(), "vantor:mdlref:ModelNotCompiled");

  // A fresh compile clears the stale state; the reference is then removed afterwards, so only the
  // missing model is left to report.
  compiled = compiledTop();
  top->findBlock(nullptr, u"Middle")->setReferencedModel(nullptr);
  const vn::DiagnosticItem notLoaded = raised(compiled);
  EXPECT_EQ(notLoaded.id(), "vantor:mdlref:ModelNotLoaded");
  // With no model loaded, the second argument is the file name from the reference instead of a
  // model name.
  EXPECT_EQ(notLoaded.args, (std::vector<std::string>{"top/Middle", "middle.model.json"}));
}

// A port that reaches the class by other ways than the step function cannot be one of its
// arguments: each such argument is one item naming the port.
TEST_F(ValidationLayer, TheStepPrototypeNamesNoPortThatTheClassReachesOtherwise) {
  // "Torque = output(Speed)": Torque is a port of the DDS data model.
  const auto messages = MappingServicesUtil::modelValidateMessageCanonicalInputsAndOutputs;
  const auto capi = MappingServicesUtil::modelValidateCanonicalInputsAccessedByCAPI;
  const std::optional<vn::Diagnostic> message = messages(model.get());
  ASSERT_TRUE(message.has_value());
  ASSERT_EQ(message->size(), 1u);
  EXPECT_EQ(message->front().id(), "vantor:codegen:MessagePortInStepPrototype");
  // The arguments are the port's path, its name and the whole step prototype.
  EXPECT_EQ(message->front().args,
            (std::vector<std::string>{"controller/Torque", "Torque", "Torque = output(Speed)"}));
  EXPECT_EQ(capi(model.get()), std::nullopt);

  // Speed, the prototype's argument, gives no item until root inports are reached through the C
  // API; the setting stays on for the rest of the test.
  model->setSetting("CAPIRootInports", true);
  const std::optional<vn::Diagnostic> accessed = capi(model.get());
  ASSERT_TRUE(accessed.has_value());
  EXPECT_EQ(accessed->front().id(), "vantor:codegen:CAPIInportInStepPrototype");
  EXPECT_EQ(accessed->front().args.front(), "controller/Speed");

  auto& mapping = dynamic_cast<CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  // None of these names an inport as an argument: the first has no argument list, the second names
  // a port that does not exist, and the third cannot be parsed. Each gives no item instead of an
  // error.
  for (const char* step : {"output", "Torque = output(Nowhere)", "Torque = ("}) {
    mapping.getOutputFcnsVecMutable().front()->setCodeFunctionName(vn::utf8ToUtf16(step));
    EXPECT_EQ(capi(model.get()), std::nullopt) << step;
  }
  EXPECT_EQ(capi(nullptr), std::nullopt);
}

}  // namespace
}  // namespace codemapping_cpp::testing
