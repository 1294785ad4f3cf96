// `vantor sync` on the example models, and the edits that follow on what it wrote, with the
// exact events each one fires.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"
#include "ScratchDirectory.hpp"

namespace {

using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;
using vantor_cli_test::vantor;

constexpr const char* kSynced =
    "event CppModelMappingSynced on Vantor.CppModelMapping.ModelMapping\n";
constexpr const char* kInitializeAdded =
    "event EPFMappingEntityAdded on Vantor.CppModelMapping.ModelMapping: Initialize\n";
constexpr const char* kTerminateAdded =
    "event EPFMappingEntityAdded on Vantor.CppModelMapping.ModelMapping: Terminate\n";
constexpr const char* kClassReferenceUpdated =
    "event CppClassReferenceUpdated on Vantor.CppModelMapping.CppClassReference\n";
constexpr const char* kStepRenamed =
    "event CppModelMappingEntryPointFcnMappingEntityUpdated on "
    "Vantor.CppModelMapping.PeriodicFunctionMapping\n"
    "event CppModelMappingPeriodicFcnMappingEntityUpdated on "
    "Vantor.CppModelMapping.PeriodicFunctionMapping\n";

// "notice HOOK BLOCK" or "event NAME SOURCE" on the model mapping, as --events prints them.
std::string printed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const auto first = line.find(' ');
    const auto second = line.find(' ', first + 1);
    text += line.substr(0, second) +
            " on Vantor.CppModelMapping.ModelMapping: " + line.substr(second + 1) + "\n";
  }
  return text;
}

class SyncCliTest : public ::testing::Test {
 protected:
  // Synchronises an example into the scratch directory; the path of what it wrote.
  std::string synced(const char* name) {
    const std::string out = scratch.file(std::string("synced-") + name).string();
    const CliRun run = vantor("sync " + example(name) + " -o " + out);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return out;
  }
  // The saved objects of a model file's C++ mapping, by id.
  static nlohmann::json objectsOf(const std::string& path) {
    const nlohmann::json file = nlohmann::json::parse(readFile(path));
    nlohmann::json byId;
    for (const auto& object : file["mappings"][0]["objects"])
      byId[std::to_string(object["id"].get<int>())] = object;
    return byId;
  }
  // The SIDs of the blocks whose mappings a list property of the mapping holds, in order.
  static std::vector<std::string> blocksListed(const std::string& path, const char* property) {
    const nlohmann::json objects = objectsOf(path);
    std::vector<std::string> sids;
    for (const auto& ref : objects["1"]["properties"][property]["refs"])
      sids.push_back(objects[std::to_string(ref.get<int>())]["block"]);
    return sids;
  }
  std::string get(const std::string& path, const std::string& property) const {
    return vantor("get " + path + " '" + property + "'").out;
  }

  testutil::ScratchDirectory scratch;
};

// The first sync fires what it adds; a second on what the first wrote fires only that it
// synchronised, and writes the same bytes.
TEST_F(SyncCliTest, SyncingTwiceChangesNothingTheSecondTime) {
  const struct {
    const char* example;
    std::string events;
  } cases[] = {
      {"basic.model.json", std::string(kInitializeAdded) + kTerminateAdded + kSynced},
      {"controller.model.json", kSynced},
      {"ports.model.json", std::string(kTerminateAdded) + kSynced},
      {"functions.model.json", std::string(kInitializeAdded) + kTerminateAdded + kSynced},
      {"legacy-default.model.json", std::string(kClassReferenceUpdated) + kClassReferenceUpdated +
                                        kStepRenamed + kInitializeAdded + kTerminateAdded +
                                        kSynced},
      // The class reference takes its names before the step function is made.
      {"legacy-args.model.json", std::string(kClassReferenceUpdated) + kClassReferenceUpdated +
                                     kStepRenamed + kInitializeAdded + kTerminateAdded + kSynced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const auto once = scratch.file("once.json").string();
    const auto twice = scratch.file("twice.json").string();
    const CliRun first = vantor("sync --events " + example(c.example) + " -o " + once);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, c.events);
    const CliRun second = vantor("sync --events " + once + " -o " + twice);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, kSynced);
    EXPECT_EQ(readFile(twice), readFile(once));
  }
}

// The example's saved mapping is out of line with its model: the outports are in the wrong
// order, Trigger has become a function-call inport and In2 is new. The sync puts each root port
// in the list of its kind in graph order, keeps In1's settings and gives In2 the defaults.
TEST_F(SyncCliTest, ThePortListsFollowTheRootGraph) {
  const std::string out = synced("ports.model.json");
  EXPECT_EQ(blocksListed(out, "Inports"), (std::vector<std::string>{"1", "9"}));
  EXPECT_EQ(blocksListed(out, "FcnCallInports"), std::vector<std::string>{"2"});
  EXPECT_EQ(blocksListed(out, "Outports"), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(get(out, "FcnCallInports(1)").rfind("Vantor.CppModelMapping.BlockFcnMapping\n", 0), 0u);
  EXPECT_EQ(get(out, "Inports(1).MessageCustomizationKind"), "\"POSIX Message\"\n");
  EXPECT_EQ(get(out, "Inports(2).MessageCustomizationKind"), "\"DDS Message\"\n");
}

// One mapping per function, function blocks first; a kept mapping keeps its prototype, a new
// one gets the block's default, and the mapping of a function no block carries is gone.
TEST_F(SyncCliTest, TheFunctionListFollowsTheFunctionsOfTheModel) {
  const std::string out = synced("functions.model.json");
  for (const auto& [position, name, prototype] :
       {std::tuple{"1", "add", "total = add(a, b)"}, std::tuple{"2", "scale", "y = scale(x)"},
        std::tuple{"3", "log", "writeLog(msg)"}}) {
    const std::string entry = std::string("VantorFunctionCallerMappings(") + position + ")";
    EXPECT_EQ(get(out, entry + ".VantorFunctionName"), "\"" + std::string(name) + "\"\n");
    EXPECT_EQ(get(out, entry + ".MappedTo.Prototype"), "\"" + std::string(prototype) + "\"\n");
  }
  EXPECT_NE(get(out, "VantorFunctionCallerMappings(4)")
                .find("index 4 is past the end of the list, which holds 3 objects"),
            std::string::npos);

  const std::string called = scratch.file("called.json").string();
  const CliRun run = vantor("call --events " + example("functions.model.json") +
                            " sync_VnFunctionAndCallers -o " + called);
  EXPECT_EQ(run.out, "") << "the function pass alone fires nothing";
  EXPECT_EQ(get(called, "VantorFunctionCallerMappings(2).VantorFunctionName"), "\"scale\"\n");
}

// The legacy object is taken over and goes: the class reference and the step function carry
// its settings.
TEST_F(SyncCliTest, TheLegacyObjectIsTakenOver) {
  const struct {
    const char* example;
    const char* className;
    const char* step;
  } cases[] = {{"legacy-default.model.json", "Controller", "run"},
               {"legacy-args.model.json", "Filter", "y = step(const *u)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const std::string out = synced(c.example);
    EXPECT_EQ(get(out, "CppClassReference.ClassName"), "\"" + std::string(c.className) + "\"\n");
    EXPECT_EQ(get(out, "OutputFunctionMappings(1).VantorFunctionName"), "\"Step\"\n");
    EXPECT_EQ(get(out, "OutputFunctionMappings(1).Prototype"), "\"" + std::string(c.step) + "\"\n");
    EXPECT_FALSE(nlohmann::json::parse(readFile(out)).contains("legacyFunctionControl"));
  }
}

// Edits of a synchronised model: each hook the host calls, and what the mapping fires as it
// follows.
TEST_F(SyncCliTest, EditsOfASynchronisedModelFireWhatTheyChange) {
  const std::string ports = synced("ports.model.json");
  const std::string functions = synced("functions.model.json");
  const std::string renamed = scratch.file("renamed.json").string();
  const struct {
    std::string model;
    std::string edit;
    std::vector<std::string> lines;
  } cases[] = {
      {ports,
       "remove-block ports/Trigger",
       {"notice updateFPCMapping(remove) ports/Trigger", "notice unmapBlock ports/Trigger",
        "event EPFMappingEntityDeleted ports/Trigger"}},
      {ports,
       "set-block ports/In2 outputFunctionCall=true",
       {"notice unmapBlock ports/In2", "event InportMappingEntityDeleted ports/In2",
        "notice mapBlock ports/In2", "event EPFMappingEntityAdded ports/In2"}},
      {ports,
       "remove-block ports/Bus",
       {"notice unmapBlock ports/Bus/y", "notice unmapBlock ports/Bus/u",
        "notice unmapBlock ports/Bus"}},
      {ports,
       R"(add-block '{"type": "Outport", "name": "Out3", "port": 3}')",
       {"notice mapBlock ports/Out3", "event OutportMappingEntityAdded ports/Out3",
        "notice updateFPCMapping(add) ports/Out3"}},
      {ports,
       "remove-block ports/Out1",
       {"notice updateFPCMapping(remove) ports/Out1", "notice unmapBlock ports/Out1",
        "event OutportMappingEntityDeleted ports/Out1"}},
      {functions,
       R"(add-block '{"type": "FunctionCaller", "name": "CallAdd2",
                                 "functionName": "add"}')",
       {"notice mapBlock functions/CallAdd2"}},
      {functions, "remove-block functions/Adder", {"notice unmapBlock functions/Adder"}},
      {functions,
       "set-block functions/CallScale functionName=shift -o " + renamed,
       {"notice unmapBlock functions/CallScale", "notice mapBlock functions/CallScale",
        "event EPFMappingEntityAdded shift"}},
      // Without CallScale, the function block inside Stage is the last to carry scale.
      {renamed,
       "remove-block functions/Stage",
       {"notice unmapBlock functions/Stage/Scale", "event EPFMappingEntityDeleted scale",
        "notice unmapBlock functions/Stage/CallLog", "notice unmapBlock functions/Stage"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    const CliRun run = vantor("edit --events --quiet " + c.model + " " + c.edit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, printed(c.lines));
  }
}

TEST_F(SyncCliTest, RefusedCommandLines) {
  const struct {
    std::string arguments;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"sync", 2, "sync: missing MODEL"},
      {"sync /nonexistent/model.json", 1, "/nonexistent/model.json"},
      {"sync " + example("basic.model.json") + " -o", 2, "-o"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantor(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

}  // namespace
