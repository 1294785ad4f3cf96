// `vantor status`: whether the model uses the C++ mapping and whether it is usable.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// Runs `vantor status` as text and as JSON, on the example controller and on a changed copy of it,
// and checks the answers on whether the mapping is used, used as compiled, and usable.
class CliStatus : public CliFolder {};

TEST_F(CliStatus, TheControllerUsesItsMappingWhileEditedNotAsCompiledForSimulation) {
  const CliRun text = vantorApart("status " + quoted(kControllerModel));
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out,
            "usesCppMapping: yes\nusesCppMappingCompiled: no\nusableMapping: yes\n"
            "legacyObject: no\n");
  const CliRun json = vantorApart("status --json " + quoted(kControllerModel));
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["usableMapping"], true);
}

TEST_F(CliStatus, AnAutosarModelDoesNotUseTheMapping) {
  auto model = nlohmann::json::parse(readFile(kControllerModel));
  // The copy differs from the example in this one setting, so a changed answer comes from it.
  model["settings"]["AutosarCompliant"] = true;
  const std::string file = write("autosar.model.json", model.dump());
  const CliRun run = vantorApart("status --json " + quoted(file));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto status = nlohmann::json::parse(run.out);
  EXPECT_EQ(status["usesCppMapping"], false);
  EXPECT_EQ(status["usesCppMappingCompiled"], false);
  // Being usable does not depend on being used: the mapping is still there and usable, though the
  // model does not use it.
  EXPECT_EQ(status["usableMapping"], true);
}

}  // namespace
}  // namespace vantor_cli_test
