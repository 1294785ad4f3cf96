// Whether a model uses the C++ mapping, when its mapping is fit to be used, and the validation
// that asks the host's validation function.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/edits.hpp>
#include <vantor/feature.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "validation/CppValidation.hpp"

namespace codemapping_cpp::testing {
namespace {

constexpr const char* kValidationFunction = "tessal.dictionary.internal.runCppValidation";

class ValidationLayer : public ::testing::Test {
 protected:
  const KeptFeatureLevels keptLevels;  // the example sets some
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    model = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/controller.model.json");
  }

  // Replaces the validation function by one that answers `answer` and counts its calls.
  std::unique_ptr<vn::ScopedScriptFunction> answering(std::vector<qvArray> answer) {
    return std::make_unique<vn::ScopedScriptFunction>(
        kValidationFunction, [this, answer](int, const std::vector<qvArray>& inputs) {
          ++calls;
          stages.push_back(inputs.at(1).toUtf8());
          return answer;
        });
  }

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
    const auto replaced = answering(answer);
    if (passes) {
      EXPECT_NO_THROW(CppValidation::runValidation(model.get(), "codegen")) << what;
      continue;
    }
    const vn::DiagnosticItem item = raisedBy("codegen");
    EXPECT_EQ(item.id(), "Vantor:Engine:GXLCGCPPClassGenValidateError") << what;
    EXPECT_EQ(item.args, (std::vector<std::string>{"controller", answer[1].toUtf8()})) << what;
  }
}

TEST_F(ValidationLayer, AFunctionThatRaisesGivesItsOwnDiagnostic) {
  const vn::ScopedScriptFunction raising(
      kValidationFunction, [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        throw vn::IException(vn::Diagnostic::create("vantor:dds", "UnknownModel", {"x"}));
      });
  EXPECT_EQ(raisedBy("codegen").id(), "vantor:dds:UnknownModel");
}

TEST_F(ValidationLayer, TheHostsFunctionFindsTheMappingsProblems) {
  EXPECT_NO_THROW(CppValidation::runValidation(model.get(), "codegen"));
  auto& mapping = dynamic_cast<CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  mapping.getCppClassReference()->setClassname(u"class");
  const vn::DiagnosticItem item = raisedBy("codegen");
  EXPECT_NE(item.args.at(1).find("CppClassReference.ClassName: "), std::string::npos);
  // The mapping's own hook validates its model the same way.
  EXPECT_THROW(mapping.validateDefault("codegen"), vn::IException);
}

TEST_F(ValidationLayer, AnAutosarModelNeverUsesTheMappingAndSkipsTheFinalValidation) {
  const auto replaced = answering({qvArray::logical(false), qvArray::text("x: y")});
  const auto compiled = vn::compile(*model);
  EXPECT_TRUE(CppValidation::UsesCppMapping(model.get(), false));
  EXPECT_THROW(CppValidation::FinalValidation(compiled.get()), vn::IException);
  EXPECT_EQ(stages, std::vector<std::string>{"finalvalidation"});

  model->setSetting("AutosarCompliant", true);
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), false));
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));
  EXPECT_NO_THROW(CppValidation::FinalValidation(compiled.get()));
  EXPECT_EQ(calls, 1);
}

TEST_F(ValidationLayer, TheCompiledFormDecidesWhenAskedAboutIt) {
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));  // not compiled
  vn::compile(*model);
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), true));  // no model-reference build
  model->setSetting("CodeInterfacePackaging", std::string("Nonreusable function"));
  EXPECT_FALSE(CppValidation::UsesCppMapping(model.get(), false));
}

TEST_F(ValidationLayer, TheMappingIsUsableOnlyInAQuietState) {
  CppModelMapping* active = MappingUtils::getCppMappings(model.get()).front();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), active);
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), false), nullptr);
  EXPECT_EQ(CppValidation::getMappingIfValid(nullptr, true), nullptr);
  {
    const vn::edit::BusyScope busy(*model);
    const vn::edit::BusyScope nested(*model);
    EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), nullptr);
  }
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), active);
  model->setLoading(true);
  EXPECT_EQ(CppValidation::getMappingIfValid(model.get(), true), nullptr);
  model->setLoading(false);

  const VNRootBD empty(u"empty");
  EXPECT_EQ(CppValidation::getMappingIfValid(&empty, true), nullptr);
  EXPECT_EQ(MappingUtils::getCppMappings(const_cast<VNRootBD*>(&empty)),
            std::vector<CppModelMapping*>{nullptr});
}

TEST_F(ValidationLayer, NoModelAnswersFalseOrDoesNothing) {
  const auto replaced = answering({qvArray::logical(false), qvArray::text("x: y")});
  EXPECT_FALSE(CppValidation::UsesCppMapping(nullptr, false));
  EXPECT_NO_THROW(CppValidation::runValidation(nullptr, "codegen"));
  EXPECT_NO_THROW(CppValidation::FinalValidation(nullptr));
  CppModelMapping unattached;
  EXPECT_NO_THROW(unattached.validateDefault("codegen"));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace codemapping_cpp::testing
