// Runs the vantor executable as a user does and reads what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScratchDirectory.hpp"

namespace {

struct CliRun {
  int exitCode;
  std::string out;  // stdout and stderr together
};

CliRun vantor(const std::string& arguments) {
  const std::string command = std::string(VANTOR_EXE) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  CliRun run{-1, ""};
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string example(const char* name) { return std::string(EXAMPLES_DIR) + "/" + name; }

class CliTest : public ::testing::Test {
 protected:
  testutil::ScratchDirectory scratch;
};

TEST_F(CliTest, PackageJsonListsClassesEnumsAndFunctionsInOrder) {
  const CliRun run = vantor("package --json");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto package = nlohmann::json::parse(run.out);
  ASSERT_FALSE(package["classes"].empty());
  EXPECT_EQ(package["classes"][0]["name"], "Vantor.CppModelMapping.ModelMapping");
  EXPECT_EQ(package["classes"][0]["superclass"], "Vantor.ModelMapping");
  const auto& enums = package["enums"];
  ASSERT_EQ(enums.size(), 6u);
  EXPECT_EQ(enums[4]["name"], "Vantor.CppModelMapping.MessageCustomizationKind");
  EXPECT_EQ(enums[4]["values"][0]["text"], "NONE");
  EXPECT_EQ(enums[4]["values"][1]["text"], "POSIX Message");
  EXPECT_EQ(enums[4]["values"][2]["text"], "DDS Message");
  EXPECT_EQ(enums[5]["values"][0]["text"], "Use Topic and QoS");
  EXPECT_EQ(enums[5]["values"][1]["text"], "Use XML Tag");
  ASSERT_EQ(package["functions"].size(), 2u);
  EXPECT_EQ(package["functions"][0]["name"], "checkMappingsToChartixFcns");
  EXPECT_EQ(package["functions"][1]["argument"], "double");
}

TEST_F(CliTest, PackageListsTheDataDefaultsAndClassReferenceClasses) {
  const CliRun run = vantor("package --json");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto package = nlohmann::json::parse(run.out);
  struct Expected {
    const char* name;
    std::size_t properties;
    std::vector<std::string> methods;
    std::vector<std::string> events;
  };
  const Expected expected[] = {
      {"Vantor.CppModelMapping.DataDefaults",
       11,
       {"delete", "getPropNameFromType", "setAccess", "setVisibility", "setPropertyKind",
        "setExternalPointer", "setMappingByConfigsetKVP", "getDataProperty"},
       {"CppModelMappingDefaultsMappingEntityUpdated"}},
      {"Vantor.CppModelMapping.DataReference",
       3,
       {"delete", "setAccess", "setVisibility", "setPropertyKind"},
       {}},
      {"Vantor.CppModelMapping.CppClassReference", 3, {"delete"}, {"CppClassReferenceUpdated"}},
  };
  const auto& classes = package["classes"];
  const auto rowOf = [&classes](const char* name) {
    std::size_t row = 0;
    while (row < classes.size() && classes[row]["name"] != name) ++row;
    return row;
  };
  std::size_t previous = 0;  // the model mapping's row comes first
  for (const Expected& cls : expected) {
    SCOPED_TRACE(cls.name);
    const std::size_t row = rowOf(cls.name);
    ASSERT_LT(row, classes.size());
    EXPECT_GT(row, previous);
    previous = row;
    const auto& found = classes[row];
    EXPECT_EQ(found["superclass"], "pelmo.mixin.Heterogeneous");
    EXPECT_EQ(found["properties"].size(), cls.properties);
    std::vector<std::string> methods;
    for (const auto& method : found["methods"]) methods.push_back(method["name"]);
    EXPECT_EQ(methods, cls.methods);
    EXPECT_EQ(found["events"].get<std::vector<std::string>>(), cls.events);
  }
  const auto& defaults = classes[rowOf("Vantor.CppModelMapping.DataDefaults")];
  EXPECT_EQ(defaults["properties"][0]["name"], "GenerateExternalInportsAccessMethods");
  EXPECT_EQ(defaults["properties"][0]["type"], "Vantor.CppModelMapping.CppAccessMethods");
  EXPECT_EQ(defaults["properties"][10]["name"], "ParentMapping");
  EXPECT_EQ(defaults["properties"][10]["flags"], 3);
}

TEST_F(CliTest, PackageTextNamesTheGatingFeature) {
  const CliRun run = vantor("package");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("property DeploymentType"), std::string::npos);
  EXPECT_NE(run.out.find("feature CppIOCustomization"), std::string::npos);
}

TEST_F(CliTest, ShowPrintsTheMappingOfTheExampleModel) {
  const CliRun run = vantor("show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.rfind("Vantor.CppModelMapping.ModelMapping\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("DeploymentType: \"Unset\""), std::string::npos) << run.out;
}

TEST_F(CliTest, FeatureSwitchesChangeWhatIsOffered) {
  const CliRun run = vantor("--feature CppIOCustomization=0 show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("DeploymentType"), std::string::npos) << run.out;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CliTest, SaveSetGetAndCallWorkOnTheSavedMapping) {
  const std::string first = scratch.file("first.json").string();
  const std::string second = scratch.file("second.json").string();
  ASSERT_EQ(vantor("save " + example("basic.model.json") + " -o " + first).exitCode, 0);
  ASSERT_EQ(vantor("save " + first + " -o " + second).exitCode, 0);
  EXPECT_EQ(readFile(first), readFile(second))
      << "save, load and save again must give the same bytes";

  const CliRun set = vantor("set --events " + first + " DeploymentType Component -o " + second);
  ASSERT_EQ(set.exitCode, 0) << set.out;
  EXPECT_NE(set.out.find("event DeploymentTypeUpdated on Vantor.CppModelMapping.ModelMapping"),
            std::string::npos)
      << set.out;
  EXPECT_EQ(vantor("get " + second + " DeploymentType").out, "\"Component\"\n");

  // Without -o nothing is written.
  ASSERT_EQ(vantor("set " + second + " DummyName changed").exitCode, 0);
  EXPECT_EQ(vantor("get " + second + " DummyName").out, "\"\"\n");

  const CliRun call = vantor("call " + second + " allowedDeploymentTypes");
  EXPECT_EQ(call.out, "{\"Unset\", \"Component\", \"Subcomponent\"}\n");
}

TEST_F(CliTest, TheExampleMappingWithEveryClassSavesToItsOwnBytes) {
  const auto out = scratch.file("controller.json");
  const CliRun save = vantor("save " + example("controller.model.json") + " -o " + out.string());
  ASSERT_EQ(save.exitCode, 0) << save.out;
  EXPECT_EQ(readFile(out), readFile(example("controller.model.json")));

  const CliRun show = vantor("show " + example("controller.model.json"));
  ASSERT_EQ(show.exitCode, 0) << show.out;
  for (const char* expected :
       {"QueueName: \"/speed\"", "Topic: \"TorqueCommand\"", "Prototype: \"onTick\"",
        "Prototype: \"y = limitTorque(x)\"", "ClassName: \"TorqueController\"",
        "ExternalInportsMemberVisibility: \"public\""})
    EXPECT_NE(show.out.find(expected), std::string::npos) << expected << "\n" << show.out;
  EXPECT_EQ(
      vantor("get " + example("controller.model.json") + " 'OutputFunctionMappings(1).Prototype'")
          .out,
      "\"Torque = output(Speed)\"\n");
}

TEST_F(CliTest, ExitCodesTellUsageFromDiagnostics) {
  const auto broken =
      scratch.write("vantor_cli_broken.json", "{\"name\": \"m\",\n  \"blocks\": [\n}");
  const struct {
    std::string arguments;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"", 2, ""},
      {"frobnicate", 2, ""},
      {"--feature CppIOCustomization show " + example("basic.model.json"), 2, "NAME=LEVEL"},
      {"--feature CppIOCustomization=x show " + example("basic.model.json"), 2, "integer"},
      {"--feature NoSuchSwitch=1 package", 1, "NoSuchSwitch"},
      {"show /nonexistent/model.json", 1, "/nonexistent/model.json"},
      {"show " + broken.string(), 1, "vantor_cli_broken.json:3:"},
      {"--plugin /nonexistent/plugin.so package", 1, "/nonexistent/plugin.so"},
      {"--help", 0, "package"},
      {"get " + example("basic.model.json") + " 'Nothing(1).X'", 1, "no property 'Nothing'"},
      {"get " + example("basic.model.json") + " 'DummyName(0)'", 1, "an index is a number from 1"},
      {"set " + example("basic.model.json") + " DeploymentType Library", 1,
       "Unsupported deployment type"},
      {"call " + example("basic.model.json") + " allowedDeploymentTypes extra", 1,
       "takes 0 argument"},
      {"save " + example("basic.model.json"), 2, "output"},
      {"set " + example("controller.model.json") + " 'Inports(1).ParentMapping' '' -o " +
           (std::filesystem::temp_directory_path() / "vantor_cli_unparented.json").string(),
       1, "cannot change while it is listed"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantor(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                       "vantor_cli_unparented.json"))
      << "a refused edit writes nothing";
}

// ---- vantor compile

nlohmann::json compiledJson(const std::string& arguments) {
  const CliRun run = vantor("compile --json " + arguments);
  EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.out;
  return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

std::map<std::string, std::int64_t> identifiersByTaskName(const nlohmann::json& compiled) {
  std::map<std::string, std::int64_t> identifiers;
  for (const auto& task : compiled["tasks"]) identifiers[task["name"]] = task["id"];
  return identifiers;
}

TEST_F(CliTest, CompileListsRatesTasksAndEventsInTIDOrder) {
  const auto compiled = compiledJson(example("rates.model.json"));
  std::vector<int> kinds;
  for (const auto& rate : compiled["rates"]) kinds.push_back(rate["kind"]);
  EXPECT_EQ(kinds, (std::vector<int>{0, 3, 3, 4, 2, 2}));
  EXPECT_EQ(compiled["fundamentalStep"], 0.01);
  const auto& tasks = compiled["tasks"];
  ASSERT_EQ(tasks.size(), 6u);
  for (std::size_t tid = 0; tid < tasks.size(); ++tid) {
    EXPECT_EQ(tasks[tid]["tid"], tid);
    EXPECT_EQ(tasks[tid]["id"], 1073741824 + static_cast<std::int64_t>(tid));  // as saved
  }
  EXPECT_EQ(tasks[3]["name"], "Safety");
  EXPECT_TRUE(tasks[3]["partition"].get<bool>());
  EXPECT_EQ(compiled["resetEvents"], nlohmann::json::parse(R"([{"identifier": "Init", "tid": 4},
                                      {"identifier": "Recalibrate", "tid": 5}])"));
  const CliRun text = vantor("compile " + example("rates.model.json"));
  EXPECT_NE(text.out.find("  1073741827  TID 3  Safety  [0.02, 0] timed partition\n"),
            std::string::npos)
      << text.out;
}

// The example without its identifiers: the first compile gives them, the saved file keeps
// them, and a faster rate added later takes every TID one up but no identifier.
TEST_F(CliTest, TaskIdentifiersStayAfterSavingLoadingAndAFasterRate) {
  auto model = nlohmann::ordered_json::parse(readFile(example("rates.model.json")));
  model.erase("taskIdentifiers");
  const auto fresh = scratch.write("fresh.json", model.dump(2));
  const auto saved = scratch.file("saved.json");
  const auto first = compiledJson(fresh.string() + " -o " + saved.string());
  const auto identifiers = identifiersByTaskName(first);
  EXPECT_NE(readFile(saved).find("\"taskIdentifiers\""), std::string::npos);
  EXPECT_EQ(identifiersByTaskName(compiledJson(saved.string())), identifiers);

  auto faster = nlohmann::ordered_json::parse(readFile(saved));
  faster["blocks"].push_back({{"type", "Gain"}, {"name", "Faster"}, {"sampleTime", 0.005}});
  const auto after = compiledJson(scratch.write("faster.json", faster.dump(2)).string());
  auto afterIdentifiers = identifiersByTaskName(after);
  ASSERT_EQ(afterIdentifiers.count("periodic 0.005"), 1u);
  EXPECT_GT(afterIdentifiers["periodic 0.005"], identifiers.rbegin()->second);
  afterIdentifiers.erase("periodic 0.005");
  EXPECT_EQ(afterIdentifiers, identifiers);
  EXPECT_EQ(after["tasks"][1]["name"], "periodic 0.005");
  EXPECT_EQ(after["tasks"][2]["name"], "periodic 0.01");
  EXPECT_EQ(after["tasks"][2]["tid"], 2);
}

TEST_F(CliTest, CompileTheHierarchyForATarget) {
  const auto compiled = compiledJson(example("hierarchy/top.model.json") + " --target code");
  ASSERT_EQ(compiled["functions"].size(), 1u);
  const auto& scale = compiled["functions"][0];
  EXPECT_EQ(scale["block"], "top/Middle");
  EXPECT_EQ(scale["visibility"], 4);
  EXPECT_EQ(scale["paths"],
            nlohmann::json::parse(R"(["top/CallScale", "middle/CallScale", "leaf/Scale"])"));
  for (const auto& reference : compiled["modelReferences"]) {
    EXPECT_TRUE(reference["modelReferenceTarget"].get<bool>()) << reference;
    EXPECT_EQ(reference["targetType"], 2);
  }
  EXPECT_EQ(compiled["modelReferences"].size(), 2u);
}

TEST_F(CliTest, CompileRefusesWhatCannotBeCompiled) {
  scratch.write("a.json", R"({"format": "vantor-model", "version": "1.0", "name": "a",
  "blocks": [{"type": "ModelReference", "name": "B", "modelFile": "b.json"}]})");
  scratch.write("b.json", R"({"format": "vantor-model", "version": "1.0", "name": "b",
  "blocks": [{"type": "ModelReference", "name": "A", "modelFile": "a.json"}]})");
  auto singleTasking = nlohmann::ordered_json::parse(readFile(example("rates.model.json")));
  singleTasking["settings"]["Multitasking"] = false;
  const auto partitioned = scratch.write("single.json", singleTasking.dump(2));
  const struct {
    std::string arguments;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {scratch.file("a.json").string(), 1, "b.json:2:67: the model file"},
      {partitioned.string(), 1, "The partition Safety runs as a task of its own"},
      {example("rates.model.json") + " --target code --accelerated", 1, "cannot be accelerated"},
      {example("rates.model.json") + " --target sometimes", 2, "sometimes"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantor("compile " + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

}  // namespace
