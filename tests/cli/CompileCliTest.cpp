// vantor compile runs the compile the host runs before it generates code: the model's C++
// mapping follows the compiled form.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using vantor_cli_test::CliFolder;
using vantor_cli_test::CliRun;
using vantor_cli_test::eventsOf;
using vantor_cli_test::example;
using vantor_cli_test::readFile;

std::string onMapping(const std::string& event, const std::string& source = "") {
  return vantor_cli_test::mappingEvent(event, source);
}
const std::string kSynced = onMapping("CppModelMappingSynced");

class CompileCliTest : public CliFolder {
 protected:
  std::string get(const std::string& model, const std::string& path) const {
    return vantorApart("get " + model + " '" + path + "'").out;
  }
};

// The example's model includes no terminate function but its mapping has the entry, and its
// reset entries are out of line with the reset events: one of no event, two of Start. The
// compile removes the terminate entry, announced, and keeps one entry per reset event in TID
// order with its settings: of the two of Start, the later.
TEST_F(CompileCliTest, TheTerminateAndResetEntriesFollowTheCompiledModel) {
  const std::string once = file("once.json"), twice = file("twice.json");
  const CliRun first =
      vantorApart("compile --events " + example("resets.model.json") + " -o " + once);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(eventsOf(first), onMapping("EPFMappingEntityDeleted", "Terminate") + kSynced +
                                 onMapping("EPFMappingEntityAdded", "Step"));
  EXPECT_EQ(get(once, "OneShotFunctionMappings"),
            "[1 x Vantor.CppModelMapping.EntryPointMapping]\n"
            "  (1) Vantor.CppModelMapping.EntryPointMapping\n"
            "    VantorFunctionName: \"Initialize\"\n"
            "    ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "    Prototype: \"\"\n");
  EXPECT_EQ(get(once, "ResetFunctions"),
            "[2 x Vantor.CppModelMapping.EntryPointMapping]\n"
            "  (1) Vantor.CppModelMapping.EntryPointMapping\n"
            "    VantorFunctionName: \"Start\"\n"
            "    ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "    Prototype: \"start\"\n"
            "  (2) Vantor.CppModelMapping.EntryPointMapping\n"
            "    VantorFunctionName: \"Recalibrate\"\n"
            "    ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "    Prototype: \"recalibrate\"\n");

  // Compiling again creates and destroys nothing: only the terminate pass's event.
  const CliRun second = vantorApart("compile --events " + once + " -o " + twice);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(eventsOf(second), kSynced);
  EXPECT_EQ(readFile(twice), readFile(once));
}

// --sync runs the whole-model pass first, in the same process; scripts compile too.
TEST_F(CompileCliTest, SyncFirstAndInScripts) {
  const CliRun synced = vantorApart("compile --sync --events " + example("basic.model.json"));
  ASSERT_EQ(synced.exitCode, 0) << synced.err;
  EXPECT_EQ(eventsOf(synced), onMapping("EPFMappingEntityAdded", "Initialize") +
                                  onMapping("EPFMappingEntityAdded", "Terminate") + kSynced +
                                  kSynced + onMapping("EPFMappingEntityAdded", "Step"));

  const CliRun script = vantorApart(
      "run -", "load " + example("rates.model.json") + "\ncompile --json\nget ResetFunctions\n");
  ASSERT_EQ(script.exitCode, 0) << script.err;
  EXPECT_NE(script.out.find("VantorFunctionName: \"Init\""), std::string::npos) << script.out;
  EXPECT_NE(script.out.find("VantorFunctionName: \"Recalibrate\""), std::string::npos);
}

// A compile that fails leaves the mapping as it was and writes nothing.
TEST_F(CompileCliTest, AFailedCompileChangesNothing) {
  const CliRun run = vantorApart("compile --events --target code --accelerated " +
                                 example("resets.model.json") + " -o " + file("out.json"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(eventsOf(run), "");
  EXPECT_NE(run.err.find("cannot be accelerated"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(file("out.json")), "");
}

// The identifier counter ends at 2147483646: a model that has given it already gives each new
// rate, in TID order, the lowest identifier above the TID range that no rate has, and saves it.
TEST_F(CompileCliTest, NewRatesGetUnusedIdentifiersOnceTheCounterIsAtItsEnd) {
  const struct {
    const char* saved;
    const char* slow;    // the identifier of the rate 0.1
    const char* slower;  // of 0.5
  } cases[] = {
      {R"("periodic 0.01": 2147483646)", "1073741824", "1073741825"},
      {R"("periodic 0.01": 2147483646, "periodic 0.5": 1073741824)", "1073741825", "1073741824"},
      {R"("periodic 0.2": 1073741825, "periodic 0.01": 2147483646)", "1073741824", "1073741826"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    const std::string model =
        write("top.json", R"({"format": "vantor-model", "version": "1.0", "name": "m",
          "settings": {"Multitasking": true},
          "blocks": [{"type": "Inport", "name": "In1", "port": 1, "sampleTime": 0.01},
                     {"type": "Gain", "name": "Slow", "sampleTime": 0.1},
                     {"type": "Gain", "name": "Slower", "sampleTime": 0.5}],
          "taskIdentifiers": {)" +
                              std::string(c.saved) + "}}");
    const CliRun run = vantorApart("compile " + model + " -o " + file("out.json"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(c.slow) + "  TID 1  periodic 0.1"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(std::string(c.slower) + "  TID 2  periodic 0.5"), std::string::npos);
    const std::string saved = readFile(file("out.json"));
    EXPECT_NE(saved.find(R"("periodic 0.1": )" + std::string(c.slow)), std::string::npos);
    EXPECT_NE(saved.find(R"("periodic 0.5": )" + std::string(c.slower)), std::string::npos);
  }
}

}  // namespace
