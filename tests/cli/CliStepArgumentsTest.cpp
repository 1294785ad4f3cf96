// `vantor argspecs` and `vantor validate --fpc`: the step function's cached arguments as root
// ports are edited, and the validation of its arguments for code generation.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// A model whose step function (made by the compile) runs at the inport's rate.
const std::string kModel = R"({"format": "vantor-model", "version": "1.0", "name": "m",
  "blocks": [{"type": "Inport", "name": "u", "port": 1, "sampleTime": 0.1},
             {"type": "Outport", "name": "y", "port": 1}]})";

class CliStepArguments : public CliFolder {
 protected:
  // Loads the model, gives it a step function of that code function text, runs the edits, then
  // lists the cache.
  CliRun argSpecsAfter(const std::string& step, const std::string& edits) const {
    const std::string script =
        write("edit.vantor", "load " + quoted(write("m.json", kModel)) +
                                 "\ncompile --sync\nset 'OutputFunctionMappings(1).Prototype' " +
                                 quoted(step) + "\n" + edits + "\nargspecs\n");
    CliRun run = vantorApart("run " + quoted(script));
    run.out = run.out.substr(run.out.find("model references\n") + 17);
    return run;
  }
};

TEST_F(CliStepArguments, TheCacheFollowsTheRootPortsEdits) {
  const struct {
    const char* step;
    const char* edits;
    const char* listed;
  } cases[] = {
      {"y = step(u)", "", "1: Outport 1, Value, none, y\n2: Inport 1, Value, none, u\n"},
      {"y = step(u)", "edit add-block '{\"type\": \"Inport\", \"name\": \"w\", \"port\": 2}'",
       "1: Outport 1, Value, none, y\n2: Inport 1, Value, none, u\n3: Inport 2, Value, none, w\n"},
      {"y = step(u)", "edit remove-block m/u", "1: Outport 1, Value, none, y\n"},
      // A renamed port's argument names no port any more and goes; a renumbered one follows.
      {"y = step(u)", "edit set-block m/u name=v", "1: Outport 1, Value, none, y\n"},
      {"y = step(u)", "edit set-block m/u port=2",
       "1: Outport 1, Value, none, y\n2: Inport 2, Value, none, u\n"},
      // A plain name has no arguments of its own: the cache lists the ports, without names.
      {"run", "edit add-block '{\"type\": \"Inport\", \"name\": \"w\", \"port\": 2}'",
       "1: Inport 1, Value\n2: Inport 2, Value\n3: Outport 1, Value\n"},
  };
  for (const auto& [step, edits, listed] : cases) {
    const CliRun run = argSpecsAfter(step, edits);
    EXPECT_EQ(run.exitCode, 0) << edits << run.err;
    EXPECT_EQ(run.out, listed) << step << " / " << edits;
  }
}

TEST_F(CliStepArguments, APlainStepNameIsLeftAsItIs) {
  const CliRun run =
      argSpecsAfter("run",
                    "edit add-block '{\"type\": \"Inport\", \"name\": \"w\", \"port\": 2}'\n"
                    "get 'OutputFunctionMappings(1).Prototype'");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "\"run\"");
}

TEST_F(CliStepArguments, JsonListsEachArgumentsPortPositionCategoryAndQualifier) {
  const CliRun run = vantorApart("argspecs --json " + quoted(kControllerModel));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out).at(1),
            nlohmann::json::parse(R"({"position": 2, "port": {"type": "Inport", "number": 1},
               "category": "Value", "qualifier": "none", "name": "Speed"})"));
}

TEST_F(CliStepArguments, ValidationForCodeGenerationNamesTheRefusedPort) {
  const std::string capi = write("capi.json", kModel.substr(0, kModel.rfind('}')) +
                                                  R"(, "settings": {"CAPIRootInports": true}})");
  const struct {
    std::string arguments;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"validate --fpc codegen " + quoted(capi), 0, ""},  // no step function
      {"validate --fpc codegen " + quoted(kControllerModel), 1, "message port controller/Torque"},
      {"validate --fpc simulation " + quoted(kControllerModel), 0, ""},
      {"validate --fpc codegen --final " + quoted(kControllerModel), 2, "excludes"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantorApart(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.arguments << run.err;
  }
  const std::string script =
      write("capi.vantor", "load " + quoted(capi) +
                               "\ncompile --sync\nset 'OutputFunctionMappings(1).Prototype' "
                               "'y = step(u)'\nvalidate --fpc codegen\n");
  const CliRun run = vantorApart("run " + quoted(script));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("m/u"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vantor_cli_test
