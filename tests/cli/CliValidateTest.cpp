// `vantor validate`: the mapping's problems as a user sees them, one line each.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// Each run of validateAfter is one script that loads the example model, applies the edit and
// validates, so a broken mapping reaches the validation without being saved to a model file first.
class CliValidate : public CliFolder {
 protected:
  // The options end up on the script's validate line, not on the command line: "--final" gives
  // "validate --final", and the default leaves a plain validate.
  CliRun validateAfter(const std::string& edits, const std::string& options = "") const {
    const std::string script = write("edit.vantor", "load " + quoted(kControllerModel) + "\n" +
                                                        edits + "\nvalidate " + options + "\n");
    return vantorApart("run " + quoted(script));
  }
};

TEST_F(CliValidate, ACleanMappingPassesSilently) {
  for (const char* options : {"", "--stage codegen", "--final", "--final --target code"}) {
    const CliRun run = vantorApart("validate " + quoted(kControllerModel) + " " + options);
    EXPECT_EQ(run.exitCode, 0) << options << run.out << run.err;
    EXPECT_EQ(run.out, "") << options;
  }
}

TEST_F(CliValidate, EachBrokenRuleIsOneLineNamingFileAndPath) {
  // The first text is a script command, the second the path that must open the report, the third
  // only a fragment of the message. The init case relies on the example model using that name for
  // its first one-shot function already.
  const struct {
    const char* edit;
    const char* line;
    const char* message;
  } cases[] = {
      {"set CppClassReference.ClassName class", "CppClassReference.ClassName: ", "keyword"},
      {"set CppClassReference.ClassNamespace 'a::::b'",
       "CppClassReference.ClassNamespace: ", "is not a C++ namespace"},
      {"set 'OneShotFunctionMappings(1).Prototype' 1x",
       "OneShotFunctionMappings(1).Prototype: ", "\"1x\""},
      {"set 'OutputFunctionMappings(1).Prototype' 'Torque = output(Nowhere)'",
       "OutputFunctionMappings(1).Prototype: ", "names no root Inport or Outport"},
      {"set 'ResetFunctions(1).Prototype' init",
       "ResetFunctions(1).Prototype: ", "also used by OneShotFunctionMappings(1).Prototype"},
      {"set 'VantorFunctionCallerMappings(1).MappedTo.Prototype' 'y = limitTorque(x, x)'",
       "VantorFunctionCallerMappings(1).MappedTo.Prototype: ", "more than once"},
      {"set 'FcnCallInports(1).Prototype' 1x", "FcnCallInports(1).Prototype: ", "\"1x\""},
      {"set 'Inports(1).MessageCustomization.QueueName' ''",
       "Inports(1).MessageCustomization.QueueName: ", "queue"},
  };
  for (const auto& [edit, line, message] : cases) {
    const CliRun run = validateAfter(edit);
    EXPECT_EQ(run.exitCode, 1) << edit << run.out << run.err;
    // rfind from position 0 can match only at the start, so the result is 0 or npos.
    EXPECT_EQ(run.out.rfind(kControllerModel + ": error: " + line, 0), 0u) << edit << run.out;
    EXPECT_NE(run.out.find(message), std::string::npos) << edit << run.out;
    // The first newline must also be the last character. For empty output both sides would be
    // npos, because size() - 1 wraps around; the prefix check above is what rules that case out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << edit << ": one line\n" << run.out;
    EXPECT_NE(run.err.find("has 1 problem."), std::string::npos) << run.err;
  }
}

// A model configured for AUTOSAR does not use the mapping: the final validation leaves its
// broken mapping alone, which the validation at a stage still finds.
TEST_F(CliValidate, AnAutosarModelsFinalValidationSkipsTheMapping) {
  auto model = nlohmann::ordered_json::parse(readFile(kControllerModel));
  model["settings"]["AutosarCompliant"] = true;
  write("autosar.model.json", model.dump(2));
  const std::string script =
      write("autosar.vantor",
            "load autosar.model.json\nset CppClassReference.ClassName class\n"
            "status\nvalidate --final\nvalidate\n");
  const CliRun run = vantorApart("run " + quoted(script));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out.rfind("usesCppMapping: no\n", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("autosar.vantor:5"), std::string::npos) << run.err;
}

TEST_F(CliValidate, TheFinalValidationCompilesFirstAndFindsTheSameProblems) {
  const CliRun run = validateAfter("set CppClassReference.ClassName class", "--final");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out.rfind(kControllerModel + ": error: CppClassReference.ClassName: ", 0), 0u)
      << run.out;
  // Exit code 2 keeps refused options apart from the 1 that a mapping with problems gives.
  EXPECT_EQ(vantorApart("validate --final --stage x " + quoted(kControllerModel)).exitCode, 2);
}

}  // namespace
}  // namespace vantor_cli_test
