// The vantor executable on the example models: package listing, show, save, set, get, call.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vantor/version.hpp>

#include "CliRun.hpp"
#include "ScratchDirectory.hpp"

namespace {

using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;
using vantor_cli_test::runShell;
using vantor_cli_test::vantor;
using vantor_cli_test::vantorCommand;

// Fixture for tests that run the vantor command line and compare its exit code, printed text and
// written files. googletest builds a new fixture object per test, so files one test writes into
// its scratch directory belong to that test's own member.
class CliTest : public ::testing::Test {
 protected:
  // Some tests count what lies in this directory or expect it to be empty, so a helper file added
  // to one of them changes its result.
  testutil::ScratchDirectory scratch;
};

// The rows are checked by position, so a class, enum or function inserted before a checked one
// fails here even when its own data is right.
TEST_F(CliTest, PackageJsonListsClassesEnumsAndFunctionsInOrder) {
  const CliRun run = vantor("package --json");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto package = nlohmann::json::parse(run.out);
  // A const JSON value does not check an array index, so the size is asserted before element 0 is
  // read. The same holds for the enum count below, which guards rows 4 and 5.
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

// The option is given once before the command and once after it, and both places must work. A
// limit of 0 counts as a usage error, exit code 2, while a file over the limit is a diagnostic,
// exit code 1.
TEST_F(CliTest, AModelFileAboveTheSizeLimitIsReadOnceTheLimitIsRaised) {
  const std::string& kControllerModel = vantor_cli_test::kControllerModel;
  // The exact size of the file is the tightest limit that must still let it through: the limit is
  // inclusive.
  const std::string size = std::to_string(std::filesystem::file_size(kControllerModel));
  const CliRun refused = vantor("--max-file-size 100 show " + kControllerModel);
  EXPECT_EQ(refused.exitCode, 1) << refused.out;
  EXPECT_NE(refused.out.find("it holds more than 100 bytes"), std::string::npos) << refused.out;
  const CliRun read = vantor("show --max-file-size " + size + " " + kControllerModel);
  EXPECT_EQ(read.exitCode, 0) << read.out;
  EXPECT_EQ(vantor("--max-file-size 0 show " + kControllerModel).exitCode, 2);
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
  // The order of these rows is part of the check: the classes must be listed in this sequence,
  // though others may stand between them. Method and event names must match in full and in order,
  // while properties are only counted here.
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
  // Gives the row of the class with that name, or the number of classes when there is none, which
  // the ASSERT_LT in the loop turns into a failure.
  const auto rowOf = [&classes](const char* name) {
    std::size_t row = 0;
    while (row < classes.size() && classes[row]["name"] != name) ++row;
    return row;
  };
  std::size_t previous = 0;  // the model mapping's row comes first
  for (const Expected& cls : expected) {
    SCOPED_TRACE(cls.name);
    const std::size_t row = rowOf(cls.name);
    // This has to stop the test rather than just record a failure, because the row is used as an
    // unchecked index a few lines down.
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
  // The loop has already left the test if this class was not found, so the row is in range here.
  const auto& defaults = classes[rowOf("Vantor.CppModelMapping.DataDefaults")];
  EXPECT_EQ(defaults["properties"][0]["name"], "GenerateExternalInportsAccessMethods");
  EXPECT_EQ(defaults["properties"][0]["type"], "Vantor.CppModelMapping.CppAccessMethods");
  // The last of the 11 properties counted above, so together with index 0 this pins both ends of
  // the list.
  EXPECT_EQ(defaults["properties"][10]["name"], "ParentMapping");
  EXPECT_EQ(defaults["properties"][10]["flags"], 3);
}

// The listing names the feature beside the properties; FeatureSwitchesChangeWhatIsOffered below
// sets that same feature to 0 and sees DeploymentType disappear from what show prints.
TEST_F(CliTest, PackageTextNamesTheGatingFeature) {
  const CliRun run = vantor("package");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("property DeploymentType"), std::string::npos);
  EXPECT_NE(run.out.find("feature CppIOCustomization"), std::string::npos);
}

TEST_F(CliTest, ShowPrintsTheMappingOfTheExampleModel) {
  const CliRun run = vantor("show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // rfind with a start position of 0 can match only at index 0, so this asks whether the output
  // begins with the class name. Other tests here use the same form.
  EXPECT_EQ(run.out.rfind("Vantor.CppModelMapping.ModelMapping\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("DeploymentType: \"Unset\""), std::string::npos) << run.out;
}

TEST_F(CliTest, FeatureSwitchesChangeWhatIsOffered) {
  const CliRun run = vantor("--feature CppIOCustomization=0 show " + example("basic.model.json"));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("DeploymentType"), std::string::npos) << run.out;
}

// The steps depend on each other: second.json is first a plain copy to compare, then is
// overwritten by the set command, and the later get, set and call commands read that edited file.
TEST_F(CliTest, SaveSetGetAndCallWorkOnTheSavedMapping) {
  const std::string first = scratch.file("first.json").string();
  const std::string second = scratch.file("second.json").string();
  ASSERT_EQ(vantor("save " + example("basic.model.json") + " -o " + first).exitCode, 0);
  // The second save starts from the first one's output and not from the example, which may be laid
  // out differently from what vantor writes.
  ASSERT_EQ(vantor("save " + first + " -o " + second).exitCode, 0);
  EXPECT_EQ(readFile(first), readFile(second))
      << "save, load and save again must give the same bytes";

  // This replaces second.json, so the byte comparison has to come before it. first.json is only
  // read and keeps the unedited mapping.
  const CliRun set = vantor("set --events " + first + " DeploymentType Component -o " + second);
  ASSERT_EQ(set.exitCode, 0) << set.out;
  EXPECT_NE(set.out.find("event DeploymentTypeUpdated on Vantor.CppModelMapping.ModelMapping"),
            std::string::npos)
      << set.out;
  EXPECT_EQ(vantor("get " + second + " DeploymentType").out, "\"Component\"\n");

  // Without -o nothing is written.
  ASSERT_EQ(vantor("set " + second + " DummyName changed").exitCode, 0);
  // A separate run reads the file again, so an edit that had reached the disk would show here as
  // "changed".
  EXPECT_EQ(vantor("get " + second + " DummyName").out, "\"\"\n");

  const CliRun call = vantor("call " + second + " allowedDeploymentTypes");
  EXPECT_EQ(call.out, "{\"Unset\", \"Component\", \"Subcomponent\"}\n");
}

// This example is already in the form that save writes, so a single save must give back its bytes.
// A change to the output format means the example has to be regenerated too.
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
  // The path is in single quotes because the shell would otherwise take the parentheses as its own
  // syntax. Indexes count from 1, so (1) is the first entry.
  EXPECT_EQ(
      vantor("get " + example("controller.model.json") + " 'OutputFunctionMappings(1).Prototype'")
          .out,
      "\"Torque = output(Speed)\"\n");
}

// -o writes through a link and keeps the permissions of the file it replaces; a FIFO is no
// model file, so it is refused and left as it was.
TEST_F(CliTest, SaveWritesThroughALinkAndRefusesAFifo) {
  namespace fs = std::filesystem;
  const std::string model = example("controller.model.json");
  const fs::path real = scratch.write("real.json", "old"), link = scratch.file("link.json");
  // The mode is narrowed before the save, so that a file newly created with default permissions
  // would be told apart from one that took over the old mode.
  fs::permissions(real, fs::perms(0600));
  // A relative link target is resolved from the directory of the link, so "real.json" means the
  // file beside it, whatever directory the test runs in.
  fs::create_symlink("real.json", link);
  const CliRun save = vantor("save " + model + " -o " + link.string());
  ASSERT_EQ(save.exitCode, 0) << save.out;
  // Renaming a finished temporary file onto the link's own path would replace the link with a
  // regular file and leave real.json holding "old". This check and the next one rule that out.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(real), readFile(model));
  EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));

  const fs::path fifo = scratch.file("fifo.json");
  // Opening a FIFO for writing waits until a reader opens it, and there is none here, so a save
  // that did not look at the file type first could hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const CliRun refused = vantor("save " + model + " -o " + fifo.string());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.out.find("it is a FIFO, not a regular file"), std::string::npos) << refused.out;
  EXPECT_TRUE(fs::is_fifo(fifo));
  // The three entries are real.json, link.json and fifo.json. A fourth would be a temporary file
  // left behind by one of the saves.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 3);
}

// Past the file-size limit the write fails rather than the process ending in SIGXFSZ: the save
// says so and leaves neither the target nor its temporary file.
TEST_F(CliTest, ASaveOverTheFileSizeLimitFailsAndLeavesNothing) {
  const std::string model = example("controller.model.json");  // 10 kB, over the 4 kB below
  const auto out = scratch.file("out.json");
  // The limit must be set in the same shell that starts vantor, which then inherits it. POSIX
  // counts it in blocks of 512 bytes, so 8 blocks are 4096 bytes; in a shell that counts 1024 it
  // is 8192, still under the 10 kB model.
  const CliRun run =
      vantor_cli_test::runShell("ulimit -f 8 && " + vantor_cli_test::vantorCommand() + " save " +
                                model + " -o " + out.string() + " 2>&1");
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(run.out, "vantor: Cannot write the model file " + out.string() + ": File too large.\n");
  // The whole directory is checked, not just out.json, so that a partly written temporary file
  // under another name is caught as well.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(CliTest, ExitCodesTellUsageFromDiagnostics) {
  const auto broken =
      scratch.write("vantor_cli_broken.json", "{\"name\": \"m\",\n  \"blocks\": [\n}");
  // Exit code 2 stands for a command line that is itself wrong, such as an unknown command, a
  // malformed option or a missing -o for save. Exit code 1 stands for a well-formed command that
  // fails on its file, plug-in or model.
  const struct {
    std::string arguments;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"", 2, ""},
      {"frobnicate", 2, ""},
      {"--feature CppIOCustomization show " + example("basic.model.json"), 2, "NAME=LEVEL"},
      {"--feature CppIOCustomization=x show " + example("basic.model.json"), 2, "integer"},
      {"--feature NoSuchSwitch=1 package", 2, "NoSuchSwitch"},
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
      {"set " + example("controller.model.json") + " 'Inports(1).ParentMapping' null -o " +
           scratch.file("unparented.json").string(),
       1, "cannot change while it is listed"},
      {"set " + example("controller.model.json") + " 'Inports(1).ParentMapping' '' -o " +
           scratch.file("unparented.json").string(),
       1, "holds an object of class Vantor.CppModelMapping.ModelMapping"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantor(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.out;
  }
  // Both refused ParentMapping cases name this output file, so one check after the loop covers
  // them.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("unparented.json")))
      << "a refused edit writes nothing";
}

// A command whose output cannot be written fails, whether the process frees its model before it
// exits (as the test runs ask) or leaves that to the system (as users run it); one that can
// write prints the same either way.
TEST_F(CliTest, AnOutputThatCannotBeWrittenFailsTheCommand) {
  const std::string model = example("controller.model.json");
  // The second prefix removes the variable from the environment of the command, so both ways of
  // ending the process are run.
  for (const char* process : {"", "env -u VANTOR_TEAR_DOWN_AT_EXIT "}) {
    for (const std::string& arguments : {"show " + model, "save " + model + " -o -"}) {
      const std::string command = process + vantorCommand() + " " + arguments;
      // The order of the redirections matters. Standard error is first pointed at the captured
      // stream, then standard output alone is moved to /dev/full, where writes fail for lack of
      // space. The other way round, the error message would be lost there too.
      const CliRun full = runShell(command + " 2>&1 >/dev/full");
      EXPECT_EQ(full.exitCode, 1) << command << "\n" << full.out;
      EXPECT_NE(full.out.find("vantor: cannot write standard output"), std::string::npos)
          << command << "\n"
          << full.out;
      const CliRun written = runShell(command + " 2>&1");
      EXPECT_EQ(written.exitCode, 0) << command << "\n" << written.out;
      // Both ways of exiting are compared with the same plain run, so output cut short by an early
      // exit would show as a difference.
      EXPECT_EQ(written.out, vantor(arguments).out) << command;
    }
  }
}

// The names of the root blocks of a model file.
std::vector<std::string> rootBlocks(const std::filesystem::path& path) {
  const auto model = nlohmann::json::parse(readFile(path));
  std::vector<std::string> names;
  // Only the top level of "blocks" is read, in file order. For the basic example this gives
  // Controller, but not the blocks y, K and u inside it.
  for (const auto& block : model["blocks"]) names.push_back(block["name"]);
  return names;
}

// --events shows each hook an edit calls, before it is called, with the block, and the events
// the mapping fires as it follows the edit. The example's mapping starts empty: removals find
// nothing listed.
TEST_F(CliTest, EditsShowTheHooksTheyCall) {
  const std::string basic = example("basic.model.json");
  // No case gives -o, so each starts from the unchanged example. The table shows which hooks go
  // with which edit: a Gain is only mapped, an Outport also reaches the step functions, a block
  // that holds others is unmapped after its contents, and renaming a Gain calls nothing.
  const struct {
    std::string edit;
    std::vector<std::string> lines;  // "notice HOOK BLOCK" or "event NAME SOURCE"
  } cases[] = {
      {R"(add-block '{"type": "Outport", "name": "Out3", "port": 3}')",
       {"notice mapBlock basic/Out3", "event OutportMappingEntityAdded basic/Out3",
        "notice updateFPCMapping(add) basic/Out3"}},
      {R"(add-block '{"type": "Gain", "name": "G2"}')", {"notice mapBlock basic/G2"}},
      {"remove-block basic/Out2",
       {"notice updateFPCMapping(remove) basic/Out2", "notice unmapBlock basic/Out2"}},
      {"remove-block basic/Out2 --silent", {}},
      {"remove-block basic/Controller",
       {"notice unmapBlock basic/Controller/y", "notice unmapBlock basic/Controller/K",
        "notice unmapBlock basic/Controller/u", "notice unmapBlock basic/Controller"}},
      {"set-block basic/Trigger outputFunctionCall=false",
       {"notice unmapBlock basic/Trigger", "notice mapBlock basic/Trigger",
        "event InportMappingEntityAdded basic/Trigger"}},
      {"set-block basic/Out1 name=Speed port=4",
       {"notice updateFPCMapping(rename) basic/Speed",
        "notice updateFPCMapping(renumber) basic/Speed"}},
      {"set-block basic/Gain name=Gain2", {}},
  };
  for (const auto& c : cases) {
    // The output is compared whole, so --quiet is needed to keep out the notice that nothing was
    // written.
    const CliRun run = vantor("edit --events --quiet " + basic + " " + c.edit);
    std::string expected;
    for (const std::string& line : c.lines) {
      // Splits a short line at its second space and puts the mapping's class in between. "notice
      // mapBlock basic/Out3" has spaces at 6 and 15 and becomes "notice mapBlock on
      // Vantor.CppModelMapping.ModelMapping: basic/Out3".
      const auto first = line.find(' ');
      const auto second = line.find(' ', first + 1);
      expected += line.substr(0, second) +
                  " on Vantor.CppModelMapping.ModelMapping: " + line.substr(second + 1) + "\n";
    }
    EXPECT_EQ(run.exitCode, 0) << c.edit << "\n" << run.out;
    EXPECT_EQ(run.out, expected) << c.edit;
  }
}

TEST_F(CliTest, AnEditIsWrittenOnlyWhereAsked) {
  const std::string basic = example("basic.model.json");
  // The input is read before the edit so that a write back to it, rather than to the -o file,
  // would be noticed.
  const std::string before = readFile(basic);
  const auto edited = scratch.file("edited.json");
  const CliRun run =
      vantor("edit " + basic + " add-block '{\"type\": \"Gain\", \"name\": \"G2\"}' -o " +
             edited.string());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(readFile(basic), before);
  // A block that is added goes to the end of the list and the others keep their order.
  EXPECT_EQ(rootBlocks(edited), (std::vector<std::string>{"In1", "In2", "Trigger", "Gain",
                                                          "Controller", "Out1", "Out2", "G2"}));
  // What an edit writes loads and saves to the same bytes.
  const auto saved = scratch.file("saved.json");
  ASSERT_EQ(vantor("save " + edited.string() + " -o " + saved.string()).exitCode, 0);
  EXPECT_EQ(readFile(saved), readFile(edited));
}

TEST_F(CliTest, AMovedBlockLeavesOneModelForTheOther) {
  // This model has no "blocks" key at all, so the move has to create the list, and the joined file
  // must then hold just the moved block.
  const auto other = scratch.write(
      "other.json", R"({"format": "vantor-model", "version": "1.0", "name": "other"})");
  const auto left = scratch.file("left.json");
  const auto joined = scratch.file("joined.json");
  // A move changes two models and therefore takes two outputs: -o gets the model the block leaves,
  // --other-output the one it joins.
  const CliRun run =
      vantor("edit --events " + example("basic.model.json") + " move-block basic/Out2 " +
             other.string() + " -o " + left.string() + " --other-output " + joined.string());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The step functions first: they may refuse the port, and nothing has moved yet.
  EXPECT_EQ(run.out,
            "notice updateFPCMapping(add) on Vantor.CppModelMapping.ModelMapping: other/Out2\n"
            "notice updateFPCMapping(remove) on Vantor.CppModelMapping.ModelMapping: basic/Out2\n"
            "notice unmapBlock on Vantor.CppModelMapping.ModelMapping: basic/Out2\n"
            "notice mapBlock on Vantor.CppModelMapping.ModelMapping: other/Out2\n"
            "event OutportMappingEntityAdded on Vantor.CppModelMapping.ModelMapping: other/Out2\n");
  EXPECT_EQ(rootBlocks(left),
            (std::vector<std::string>{"In1", "In2", "Trigger", "Gain", "Controller", "Out1"}));
  EXPECT_EQ(rootBlocks(joined), std::vector<std::string>{"Out2"});
}

TEST_F(CliTest, ARefusedEditWritesNothing) {
  const std::string basic = example("basic.model.json");
  const auto out = scratch.file("never.json");
  const std::string writing = " -o " + out.string();
  const struct {
    std::string edit;
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"remove-block basic/Nothing", 1, "no block at the path \"basic/Nothing\""},
      {"remove-block Out1", 1, "a path is the model's name"},
      {"set-block basic/Out1 name=Out2", 1, "already used by a block"},
      {"set-block basic/Controller type=Gain", 1, "it holds blocks"},
      {"set-block basic/Out1 colour=red", 2, "a KEY of type, name, port"},
      {"set-block basic/Out1 port=two", 2, "a whole number"},
      {"set-block basic/Out1 type=Wheel", 2, "the types are Inport"},
      {"set-block basic/Trigger outputFunctionCall=yes", 2, "true or false"},
      {R"(add-block '{"type": "Gain", "name": "G", "colour": 1}')", 1,
       "add-block:1:31: unknown key \"colour\""},
      {R"(add-block '{"type": "Gain", "name": "Gain"}')", 1, "already used by a block"},
      {"move-block basic/Out1 /nonexistent/other.json", 1, "/nonexistent/other.json"},
      {"move-block basic/Out1 " + basic, 1, "already used by a block in basic"},
      {"", 2, "missing what to do: one of add-block, remove-block"},
  };
  for (const auto& c : cases) {
    // The -o option is added to each case, even the one with no edit, so a missing file afterwards
    // comes from the refusal and not from a missing option.
    const CliRun run = vantor("edit " + basic + " " + c.edit + writing);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.edit << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.edit << "\n" << run.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.edit;
  }
}

// The free operations are the plug-in's to provide; the CLI says which, and says so clearly
// when asked for one that is not there.
TEST_F(CliTest, OperationsSayWhatThePluginProvides) {
  const CliRun list = vantor("operations");
  ASSERT_EQ(list.exitCode, 0) << list.out;
  EXPECT_EQ(list.out.rfind("UsesCppMapping: ", 0), 0u) << list.out;
  // The leading line break ties the name to the start of a line, so it cannot match inside another
  // entry's text.
  EXPECT_NE(list.out.find("\nloadGXLCPPFcnClass: "), std::string::npos) << list.out;

  // An unknown name and a known operation that the plug-in lacks both exit with 1. Only the
  // message tells them apart, which is why each text is checked.
  const CliRun unknown = vantor("operations frobnicate");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.out.find("'frobnicate' is not a host-facing operation; they are "
                             "UsesCppMapping, getMappingIfValid"),
            std::string::npos)
      << unknown.out;

  // What to expect is taken from the listing itself, so the test holds for a plug-in with or
  // without runValidation and checks that the listing and the call agree.
  const bool provided = list.out.find("runValidation: provided\n") != std::string::npos;
  const CliRun asked = vantor("operations runValidation");
  EXPECT_EQ(asked.exitCode, provided ? 0 : 1) << asked.out;
  if (!provided) {
    EXPECT_NE(asked.out.find("does not provide the host-facing operation 'runValidation' yet"),
              std::string::npos)
        << asked.out;
  }
}

// --version needs no command; the plug-in's own version is read from the plug-in loaded, and
// one that cannot be loaded is named with the reason.
TEST_F(CliTest, VersionNamesThePackageTheHostAndThePluginLoaded) {
  const std::string package = vn::kPackageVersion;
  const CliRun run = vantor("--version");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The text stops at the opening bracket because the path of the plug-in depends on where it was
  // built. The next check looks only at how that path ends.
  const std::string lines =
      "vantor " + package + "\nhost " + vn::kHostVersion + "\nplug-in " + package + " (";
  EXPECT_EQ(run.out.rfind(lines, 0), 0u) << run.out;
  EXPECT_NE(run.out.find("libcodemapping_cpp.so)"), std::string::npos) << run.out;

  const CliRun missing = vantor("--version --plugin /nonexistent/plugin.so");
  // Asking for the version succeeds even when the plug-in cannot be loaded, whereas the package
  // command with the same bad path exits with 1.
  EXPECT_EQ(missing.exitCode, 0) << missing.out;
  const std::string why = "plug-in not loaded: Cannot load the plug-in '/nonexistent/plugin.so'";
  EXPECT_NE(missing.out.find(why), std::string::npos) << missing.out;
}

// ---- vantor compile

nlohmann::json compiledJson(const std::string& arguments) {
  const CliRun run = vantor("compile --json " + arguments);
  EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.out;
  // ASSERT macros cannot be used in a function that returns a value, so a failed run is recorded
  // and a null value returned. Parsing the error text instead would throw and hide the message.
  return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

std::map<std::string, std::int64_t> identifiersByTaskName(const nlohmann::json& compiled) {
  std::map<std::string, std::int64_t> identifiers;
  // Keyed by name, so two compiles can be compared even when their tasks have different TIDs. If
  // two tasks shared a name, the later one would replace the earlier.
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
    // The example file holds these identifiers, and they happen to run in step with the TIDs: TID
    // 3 has 1073741827, the number the text output shows for Safety below.
    EXPECT_EQ(tasks[tid]["id"], 1073741824 + static_cast<std::int64_t>(tid));  // as saved
  }
  EXPECT_EQ(tasks[3]["name"], "Safety");
  EXPECT_TRUE(tasks[3]["partition"].get<bool>());
  // The reset events refer to tasks by TID, here the last two of the six.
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
  // ordered_json keeps the keys in the order of the file, so the copy differs from the example
  // only by the erased identifiers.
  auto model = nlohmann::ordered_json::parse(readFile(example("rates.model.json")));
  model.erase("taskIdentifiers");
  const auto fresh = scratch.write("fresh.json", model.dump(2));
  const auto saved = scratch.file("saved.json");
  const auto first = compiledJson(fresh.string() + " -o " + saved.string());
  const auto identifiers = identifiersByTaskName(first);
  EXPECT_NE(readFile(saved).find("\"taskIdentifiers\""), std::string::npos);
  // This second compile reads the identifiers from the saved file instead of giving new ones, so
  // the two maps must be equal.
  EXPECT_EQ(identifiersByTaskName(compiledJson(saved.string())), identifiers);

  // Building on the saved file, not on the fresh one, is what gives the compiler existing
  // identifiers to keep.
  auto faster = nlohmann::ordered_json::parse(readFile(saved));
  faster["blocks"].push_back({{"type", "Gain"}, {"name", "Faster"}, {"sampleTime", 0.005}});
  const auto after = compiledJson(scratch.write("faster.json", faster.dump(2)).string());
  auto afterIdentifiers = identifiersByTaskName(after);
  ASSERT_EQ(afterIdentifiers.count("periodic 0.005"), 1u);
  EXPECT_GT(afterIdentifiers["periodic 0.005"], identifiers.rbegin()->second);
  // With the one new task taken out, what is left must equal the earlier map exactly: no
  // identifier changed, and no task lost or added.
  afterIdentifiers.erase("periodic 0.005");
  EXPECT_EQ(afterIdentifiers, identifiers);
  // The new rate takes TID 1 and periodic 0.01 stands at TID 2, although its identifier was just
  // shown to be unchanged. Code that remembers a task between compiles must therefore go by
  // identifier.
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
  // The function is reached through two levels of references, and the paths list the block at each
  // level from the top model down to the leaf.
  EXPECT_EQ(scale["paths"],
            nlohmann::json::parse(R"(["top/CallScale", "middle/CallScale", "leaf/Scale"])"));
  for (const auto& reference : compiled["modelReferences"]) {
    EXPECT_TRUE(reference["modelReferenceTarget"].get<bool>()) << reference;
    EXPECT_EQ(reference["targetType"], 2);
  }
  // The loop above would also pass on an empty list, so the count is what makes its checks count.
  EXPECT_EQ(compiled["modelReferences"].size(), 2u);
}

TEST_F(CliTest, CompileRefusesWhatCannotBeCompiled) {
  scratch.write("a.json", R"({"format": "vantor-model", "version": "1.0", "name": "a",
  "blocks": [{"type": "ModelReference", "name": "B", "modelFile": "b.json"}]})");
  scratch.write("b.json", R"({"format": "vantor-model", "version": "1.0", "name": "b",
  "blocks": [{"type": "ModelReference", "name": "A", "modelFile": "a.json"}]})");
  auto singleTasking = nlohmann::ordered_json::parse(readFile(example("rates.model.json")));
  // The rates example compiles as it stands, so this one setting is what makes its Safety
  // partition impossible: a partition needs a task of its own.
  singleTasking["settings"]["Multitasking"] = false;
  const auto partitioned = scratch.write("single.json", singleTasking.dump(2));
  // The first three are well-formed commands refused for what they ask, exit code 1. The last
  // gives a target name that does not exist, which is a usage error, exit code 2.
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
