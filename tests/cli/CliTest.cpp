// Runs the vantor executable as a user does and reads what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vantor/version.hpp>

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

std::filesystem::path writeTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path;
}

TEST(CliTest, PackageJsonListsClassesEnumsAndFunctionsInOrder) {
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

TEST(CliTest, PackageListsTheDataDefaultsAndClassReferenceClasses) {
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

TEST(CliTest, PackageTextNamesTheGatingFeature) {
  const CliRun run = vantor("package");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("property DeploymentType"), std::string::npos);
  EXPECT_NE(run.out.find("feature CppIOCustomization"), std::string::npos);
}

TEST(CliTest, ShowPrintsTheMappingOfTheExampleModel) {
  const CliRun run = vantor("show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.rfind("Vantor.CppModelMapping.ModelMapping\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("DeploymentType: \"Unset\""), std::string::npos) << run.out;
}

TEST(CliTest, FeatureSwitchesChangeWhatIsOffered) {
  const CliRun run = vantor("--feature CppIOCustomization=0 show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("DeploymentType"), std::string::npos) << run.out;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CliTest, SaveSetGetAndCallWorkOnTheSavedMapping) {
  const auto dir = std::filesystem::temp_directory_path() / "vantor_cli_test";
  std::filesystem::create_directories(dir);
  const std::string first = (dir / "first.json").string(), second = (dir / "second.json").string();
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
  std::filesystem::remove_all(dir);
}

TEST(CliTest, TheExampleMappingWithEveryClassSavesToItsOwnBytes) {
  const auto out = std::filesystem::temp_directory_path() / "vantor_cli_controller.json";
  const CliRun save = vantor("save " + example("controller.model.json") + " -o " + out.string());
  ASSERT_EQ(save.exitCode, 0) << save.out;
  EXPECT_EQ(readFile(out), readFile(example("controller.model.json")));
  std::filesystem::remove(out);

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

TEST(CliTest, ExitCodesTellUsageFromDiagnostics) {
  const auto broken = writeTemp("vantor_cli_broken.json", "{\"name\": \"m\",\n  \"blocks\": [\n}");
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

// --version needs no command; the plug-in's own version is read from the plug-in loaded, and
// one that cannot be loaded is named with the reason.
TEST(CliTest, VersionNamesThePackageTheHostAndThePluginLoaded) {
  const std::string package = vn::kPackageVersion;
  const CliRun run = vantor("--version");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string lines =
      "vantor " + package + "\nhost " + vn::kHostVersion + "\nplug-in " + package + " (";
  EXPECT_EQ(run.out.rfind(lines, 0), 0u) << run.out;
  EXPECT_NE(run.out.find("libcodemapping_cpp.so)"), std::string::npos) << run.out;

  const CliRun missing = vantor("--version --plugin /nonexistent/plugin.so");
  EXPECT_EQ(missing.exitCode, 0) << missing.out;
  const std::string why = "plug-in not loaded: Cannot load the plug-in '/nonexistent/plugin.so'";
  EXPECT_NE(missing.out.find(why), std::string::npos) << missing.out;
}

}  // namespace
