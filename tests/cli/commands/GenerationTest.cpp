// The in-memory generation, as the command line, the Python module and the editor's preview
// call it; the plug-in is loaded as the command line loads it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <vantor/classsystem.hpp>
#include <vantor/codegeneration.hpp>
#include <vantor/feature.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/script.hpp>
#include <vantor/validation.hpp>

#include "PluginLoader.hpp"
#include "ScratchDirectory.hpp"
#include "Session.hpp"

namespace {

class Generation : public ::testing::Test {
 protected:
  Generation() { vantor_cli::loadPlugin(CODEMAPPING_PLUGIN_PATH); }

  std::unique_ptr<VNRootBD> controller() const {
    auto model = vantor_cli::loadAtFileLevels(EXAMPLES_DIR "/controller.model.json");
    vantor_cli::cppMappingOf(*model);
    return model;
  }

  static std::size_t resetFunctions(const VNRootBD& model) {
    const vn::ModelMapping& mapping =
        *model.getMappingManager().getActiveModelMapping("CppModelMapping");
    return vn::mi::getProperty(mapping.toM(), "ResetFunctions").numel();
  }

  const KeptFeatureLevels kept;
};

// The controller's mapping maps a reset function, but the model has no reset event: the
// compile-time pass takes it away, the preview shows the mapping as it is.
TEST_F(Generation, APreviewLeavesTheMappingAsItIs) {
  const auto model = controller();
  const vn::codegen::Generation preview =
      vn::codegen::generateCode(*model, {.compileTimePass = false});
  ASSERT_TRUE(preview.succeeded()) << preview.problems.front().line();
  const vn::codegen::GeneratedFile* header = preview.file("TorqueController.hpp");
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header->text.find("  void resetState();"), std::string::npos);
  EXPECT_EQ(resetFunctions(*model), 1u);

  const vn::codegen::Generation generated = vn::codegen::generateCode(*model);
  ASSERT_TRUE(generated.succeeded());
  EXPECT_EQ(generated.file("TorqueController.hpp")->text.find("resetState"), std::string::npos);
  EXPECT_EQ(resetFunctions(*model), 0u);
  ASSERT_EQ(generated.classes.size(), 1u);
  EXPECT_EQ(generated.classes.front().qualifiedName, "drive::TorqueController");
  EXPECT_EQ(generated.file("no such file"), nullptr);
}

// Problems come back with the generation; nothing raises and no file is made.
TEST_F(Generation, AFailedValidationIsAnsweredWithEveryProblem) {
  const auto model = controller();
  const vn::ScopedScriptFunction validation(
      vn::validation::kRunCppValidation, [](int, const std::vector<qvArray>&) {
        return std::vector<qvArray>{qvArray::logical(false),
                                    qvArray::text("A.B: one\nC: two\nwithout a path")};
      });
  const vn::codegen::Generation generation = vn::codegen::generateCode(*model);
  EXPECT_FALSE(generation.succeeded());
  EXPECT_TRUE(generation.files.empty());
  // The final validation gives the same answer again: each problem is listed once.
  ASSERT_EQ(generation.problems.size(), 3u);
  EXPECT_EQ(generation.problems[0].path, "A.B");
  EXPECT_EQ(generation.problems[0].message, "one");
  EXPECT_EQ(generation.problems[1].line(), "C: two");
  EXPECT_EQ(generation.problems[2].line(), "without a path");
  EXPECT_EQ(generation.problems[2].model, u"controller");
}

TEST_F(Generation, WritingMakesTheFolderAndLeavesUnchangedFiles) {
  const auto model = controller();
  const vn::codegen::Generation generation = vn::codegen::generateCode(*model);
  ASSERT_TRUE(generation.succeeded());
  testutil::ScratchDirectory scratch;
  const std::filesystem::path folder = scratch.path() / "deeper" / "gen";
  const auto planned = vn::codegen::planFiles(generation, folder);
  ASSERT_EQ(planned.size(), 2u);
  EXPECT_EQ(planned[0].change, vn::codegen::FileChange::New);
  EXPECT_FALSE(std::filesystem::exists(folder));
  vn::codegen::writeFiles(generation, folder);
  const auto again = vn::codegen::writeFiles(generation, folder);
  EXPECT_EQ(again[0].change, vn::codegen::FileChange::Unchanged);
  EXPECT_EQ(again[1].change, vn::codegen::FileChange::Unchanged);
}

}  // namespace
