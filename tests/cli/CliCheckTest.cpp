// `vantor check`: the package's checks of chart callers and of prototypes across model
// references, as a build runs them on a model and the models it references.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// A file that can't be opened gives an empty text. For the middle model, the search in
// writeHierarchy then fails with an assertion.
std::string exampleText(const char* name) {
  std::ifstream in(example(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliCheck : public CliFolder {
 protected:
  // The hierarchy copied into the test's folder, the middle model's mapping of "scale" given
  // as `middlePrototype`.
  void writeHierarchy(const std::string& middlePrototype) const {
    for (const char* name : {"top", "leaf"})
      write(std::string(name) + ".model.json",
            exampleText((std::string("hierarchy/") + name + ".model.json").c_str()));
    std::string middle = exampleText("hierarchy/middle.model.json");
    // The delimiter j is needed because the text itself contains )" and would end a plain raw
    // string there. The search is for exact text, so the spacing must match the example file.
    const std::string mapped = R"j("Prototype": "y = scale(x)")j";
    const std::size_t at = middle.find(mapped);
    // ASSERT_NE returns only from this helper, not from the test that called it. The failure is
    // recorded, but the test goes on without middle.model.json.
    ASSERT_NE(at, std::string::npos);
    write("middle.model.json",
          middle.replace(at, mapped.size(), "\"Prototype\": \"" + middlePrototype + "\""));
  }
};

// Puts back the prototype the example already has, so the hierarchy is checked unchanged. This is
// the baseline for the next test, which differs only in the middle model's prototype.
TEST_F(CliCheck, AgreeingModelReferencesPassSilently) {
  writeHierarchy("y = scale(x)");
  for (const char* check : {"modelref", "chartix"}) {
    const CliRun run = vantorApart(std::string("check top.model.json ") + check);
    EXPECT_EQ(run.exitCode, 0) << check << run.err;
    EXPECT_EQ(run.out, "") << check;
  }
}

// Only the middle model is altered: y becomes a pointer argument there instead of the return
// value. The message has to quote both prototypes.
TEST_F(CliCheck, AnIncompatiblePrototypeOfAReferencedModelFailsTheBuildsCheck) {
  writeHierarchy("scale(x, *y)");
  const CliRun run = vantorApart("check top.model.json modelref");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("The prototype \"scale(x, *y)\" does not match the prototype \"y = "
                         "scale(x)\""),
            std::string::npos)
      << run.err;
  // Built for simulation, the referenced models are not checked for code.
  EXPECT_EQ(vantorApart("check top.model.json modelref --target simulation").exitCode, 0);
}

TEST_F(CliCheck, AChartCallerMappedToAnotherPrototypeFails) {
  write("charts.json", R"({"format": "vantor-model", "version": "1.0", "name": "charts",
  "blocks": [{"type": "Chart", "name": "Logic", "blocks": [
    {"type": "SubSystem", "name": "F", "isVantorFunction": true, "functionName": "f",
     "inputArguments": ["u"], "outputArguments": ["y"]},
    {"type": "FunctionCaller", "name": "CallF", "functionName": "f"}]}]})");
  const std::string script = write("check.vantor",
                                   "load charts.json\nsync\ncheck chartix\n"
                                   "set 'VantorFunctionCallerMappings(1)."
                                   "MappedTo.Prototype' 'y = stepF(u)'\n"
                                   "check chartix\n");
  const CliRun run = vantorApart("run " + quoted(script));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("check.vantor:5"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("it is mapped to \"y = stepF(u)\""), std::string::npos) << run.err;
}

// Exit code 2 tells a wrong command line from a check that ran and failed, which gives 1. Both an
// unknown kind and a missing one count as wrong usage.
TEST_F(CliCheck, AnUnknownCheckIsAUsageError) {
  EXPECT_EQ(vantorApart("check " + quoted(kControllerModel) + " everything").exitCode, 2);
  EXPECT_EQ(vantorApart("check " + quoted(kControllerModel)).exitCode, 2);
}

}  // namespace
}  // namespace vantor_cli_test
