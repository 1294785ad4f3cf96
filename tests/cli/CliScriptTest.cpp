// Several commands in one process: vantor run reads one command per line against one model.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

class CliScript : public CliFolder {
 protected:
  // A script that starts by loading the example controller.
  std::string script(const std::string& lines) const {
    // Each call overwrites the same script.vantor, so a test can hold only one such script at a
    // time.
    return write("script.vantor", "load " + quoted(kControllerModel) + "\n" + lines);
  }
  // Parsing and dumping again drops the layout, so expected values can be written as compact JSON.
  // An error message in place of JSON makes the parse throw, which fails the test. The path is
  // quoted because parentheses, as in Inports(1), mean something to the shell.
  std::string getJson(const std::string& model, const std::string& path) const {
    return nlohmann::json::parse(vantor("get --json " + model + " " + quoted(path)).out).dump();
  }
};

// Run from another folder: the script's paths are relative to the script.
TEST_F(CliScript, TheEditExampleEditsTheControllerInStepsAndPrintsIt) {
  const CliRun run = vantorApart("run " + quoted(example("edit-controller.vantor")));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The script prints another JSON object before the model, but that one opens with "class".
  // Searching for the "format" key as well finds the start of the saved model.
  const std::size_t saved = run.out.find("{\n  \"format\": \"vantor-model\"");
  ASSERT_NE(saved, std::string::npos) << run.out;
  // All that the commands print before the model is compared as one text, so a change in the order
  // or wording of any listing shows up here.
  EXPECT_EQ(run.out.substr(0, saved),
            "\"Component\"\n"
            "class Vantor.CppModelMapping.OutportsMapping < Vantor.CppModelMapping.BlockMapping\n"
            "properties:\n"
            "  ParentMapping: Vantor.CppModelMapping.ModelMapping; read-write, saved; flags "
            "hidden, non-copyable\n"
            "  MessageCustomizationKind: Vantor.CppModelMapping.MessageCustomizationKind; "
            "read-write, saved; flags non-copyable; feature CppIOCustomization at level 2; "
            "allowed \"NONE\", \"POSIX Message\", \"DDS Message\"\n"
            "  MessageCustomization: any, now Vantor.CppModelMapping.PosixMessage; read-write, "
            "saved; flags non-copyable; feature CppIOCustomization at level 2\n"
            "methods:\n"
            "  setMessageCustomizationKind(Vantor.CppModelMapping.MessageCustomizationKind)\n"
            "  setMsgCustomizationProperty(text, text)\n"
            "events:\n"
            "  (none)\n"
            "Vantor.CppModelMapping.OutportsMapping\n"
            "  ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "  MessageCustomizationKind: \"DDS Message\"\n"
            "  MessageCustomization: Vantor.CppModelMapping.DDSMessage\n"
            "    ConfigurationMode: \"Use Topic and QoS\"\n"
            "    ReaderWriterPath: \"\"\n"
            "    Topic: \"StatusReport\"\n"
            "    ReaderWriterQOS: \"(default)\"\n"
            "Vantor.CppModelMapping.VantorFunctionMapping\n"
            "  VantorFunctionName: \"scale\"\n"
            "  ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "  MappedTo: Vantor.CppModelMapping.FunctionPrototype\n"
            "    Prototype: \"y = scale(x)\"\n"
            "{\n"
            "  \"class\": \"Vantor.CppModelMapping.FunctionPrototype\",\n"
            "  \"refs\": [\n"
            "    16\n"
            "  ],\n"
            "  \"objects\": [\n"
            "    {\n"
            "      \"id\": 16,\n"
            "      \"class\": \"Vantor.CppModelMapping.FunctionPrototype\",\n"
            "      \"properties\": {\n"
            "        \"Prototype\": \"y = scale(x)\"\n"
            "      }\n"
            "    }\n"
            "  ]\n"
            "}\n");

  // The printed model goes into a file so that the checks below read it with new processes, which
  // know nothing of the script's run.
  const std::string edited = write("edited.model.json", run.out.substr(saved));
  // Paths into the edited model with the compact JSON that get prints for them; integers carry
  // their type, as in {"int32":1}. The last value holds a parenthesis followed by a quote, which
  // would end a plain raw string, hence the j delimiter.
  const struct {
    const char* path;
    const char* value;
  } edits[] = {
      {"DeploymentType", R"("Subcomponent")"},
      {"OutputFunctionMappings(1).Period", "0.02"},
      {"OutputFunctionMappings(1).Id", R"({"int32":1})"},
      {"Inports(1).MessageCustomization.MaxMsgNum", R"({"uint32":32})"},
      {"Outports(2).MessageCustomization.Topic", R"("StatusReport")"},
      {"VantorFunctionCallerMappings(2).MappedTo.Prototype", R"j("y = scale(x)")j"},
  };
  for (const auto& edit : edits) EXPECT_EQ(getJson(edited, edit.path), edit.value) << edit.path;
  // Loading the printed model and saving it unchanged must give the same bytes, so printing and
  // saving agree on one form.
  ASSERT_EQ(vantor("save " + edited + " -o " + file("again.json")).exitCode, 0);
  EXPECT_EQ(readFile(file("again.json")), readFile(edited));
}

TEST_F(CliScript, UnsavedStateLivesAcrossTheCommandsOfOneRun) {
  // The second and fourth lines read what the first and third changed, with no save between them.
  // The set and the call print nothing themselves, so the output is just the two values read.
  const CliRun run = vantorApart("run " + script("set DeploymentType Subcomponent\n"
                                                 "get DeploymentType\n"
                                                 "call unmapOutports\n"
                                                 "get Outports\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "\"Subcomponent\"\n[0 x Vantor.CppModelMapping.BlockMapping]\n");
  EXPECT_EQ(run.err, "") << "a script says nothing of what it does not write";
}

TEST_F(CliScript, ARunStopsAtTheFirstFailureWithItsLineAndWritesNothing) {
  // All the cases name this one file, and none may create it.
  const std::string out = file("out.json");
  const struct {
    std::string lines;
    int exitCode;
    std::string out;
    std::string err;
  } runs[] = {
      {"get DeploymentType\nset Nonsense 1\nsave -o " + out + "\n", 1, "\"Component\"\n",
       "vantor: " + file("script.vantor") +
           ":3: The class Vantor.CppModelMapping.ModelMapping has no property 'Nonsense'.\n"},
      {"set DeploymentType Subcomponent\nsav -o " + out + "\n", 2, "",
       "vantor: " + file("script.vantor") +
           ":3: unknown command 'sav' in a script. Did you mean "
           "'save'?\n"},
      {"set DummyName x -o " + out + "\n", 2, "",
       "vantor: " + file("script.vantor") + ":2: set: unexpected arguments: -o " + out +
           " (in a script, only save writes the model). Run 'vantor help set' for its usage.\n"},
      {"save\n", 2, "",
       "vantor: " + file("script.vantor") +
           ":2: save: missing -o,--output OUT. Run 'vantor help save' for its usage.\n"},
      {"get DeploymentType --jsn\n", 2, "",
       "vantor: " + file("script.vantor") +
           ":2: get: unknown option '--jsn'. Did you mean '--json'? Run 'vantor help get' for "
           "its usage.\n"},
      {"set DummyName 'open\n", 2, "",
       "vantor: " + file("script.vantor") + ":2: the quote ' is not closed\n"},
      {"run other.vantor\n", 2, "",
       "vantor: " + file("script.vantor") + ":2: unknown command 'run' in a script.\n"},
      {"load /nonexistent/model.json\n", 1, "",
       "vantor: " + file("script.vantor") +
           ":2: Cannot read the model file /nonexistent/model.json: No such file or directory.\n"},
  };
  for (const auto& r : runs) {
    const CliRun run = vantorApart("run " + script(r.lines));
    EXPECT_EQ(run.exitCode, r.exitCode) << r.lines << run.err;
    EXPECT_EQ(run.out, r.out) << r.lines;
    EXPECT_EQ(run.err, r.err) << r.lines;
    EXPECT_FALSE(std::filesystem::exists(out)) << r.lines;
  }
}

TEST_F(CliScript, ScriptsComeFromStandardInputAndWaitForAModel) {
  // A run without a script name and one with "-" both read the script from standard input.
  for (const char* arguments : {"run", "run -"}) {
    const CliRun run = vantorApart(arguments, "load " + kControllerModel + "\nget DummyName\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "\"\"\n") << arguments;
  }
  const CliRun missing = vantorApart("run /nonexistent/edit.vantor");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err,
            "vantor: cannot read the script /nonexistent/edit.vantor: No such file or directory\n");

  const CliRun noModel = vantorApart("run", "features\nget DummyName\n");
  EXPECT_EQ(noModel.exitCode, 2);
  EXPECT_NE(noModel.out.find("CppIOCustomization: level 1 (default 1)"), std::string::npos)
      << noModel.out;
  EXPECT_EQ(noModel.err,
            "vantor: <stdin>:2: no model is loaded: a script loads one with 'load MODEL' first\n");
}

TEST_F(CliScript, LinesAreSplitAsAShellSplitsThem) {
  const CliRun run = vantorApart("run " + script(R"(# a comment, then a blank line

set DummyName "say \"hi\" \\ now"   # the rest is a comment
get DummyName
set 'OneShotFunctionMappings(1).Prototype' it\'s
get 'OneShotFunctionMappings(1).Prototype'
get --help
)"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // rfind from position 0 tests that the output starts with this text; the usage from the last
  // line follows it. get prints the values as JSON strings, so the quotes and the backslash appear
  // escaped again.
  EXPECT_EQ(run.out.rfind("\"say \\\"hi\\\" \\\\ now\"\n\"it's\"\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Usage: get"), std::string::npos) << run.out;
}

TEST_F(CliScript, TheCommandLinesLevelsApplyOnceTheModelIsLoaded) {
  const CliRun run = vantorApart("run " + script("get SoftwareArtifactName\n") +
                                 " --feature CppIOCustomization=0");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vantor: " + file("script.vantor") +
                         ":2: The property 'SoftwareArtifactName' of class "
                         "'Vantor.CppModelMapping.ModelMapping' is not available while the "
                         "feature switch 'CppIOCustomization' is off.\n");
}

// The controller sets CppIOCustomization to 2; a model loaded after it that sets no level gets
// the switch's default, as in a run of its own.
TEST_F(CliScript, EachModelLoadsAtItsOwnFeatureLevels) {
  const std::string ports = example("ports.model.json");
  // The reference result: the ports model synced in a process that has loaded nothing else.
  const CliRun alone = vantorApart("sync " + ports + " -o " + quoted(file("alone.json")));
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  // script() loads the controller first, so this second load replaces a model that had raised the
  // level. Any level left over could change what sync writes, and the file would then differ from
  // the reference.
  const CliRun after = vantorApart(
      "run " + script("load " + ports + "\nsync\nsave -o " + quoted(file("after.json")) + "\n"));
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(readFile(file("after.json")), readFile(file("alone.json")));
}

}  // namespace

// A script file's relative paths lead from its folder, whatever the working folder, and a
// script from standard input's from the working folder.
TEST_F(CliScript, AScriptFilesPathsAreRelativeToItsFolder) {
  // write() does not create folders, so they must exist before the script is written, and out
  // before the script saves into it.
  std::filesystem::create_directories(file("scripts/out"));
  std::filesystem::copy_file(kControllerModel, file("scripts/model.json"));
  write("scripts/edit.vantor", "load model.json\nset DummyName here\nsave -o out/saved.json\n");
  std::filesystem::create_directories(file("elsewhere"));
  // Runs the same script from two working folders. The && chain stops at the first failure, so
  // exit code 0 means both runs succeeded, and the output being only the line from pwd means
  // neither printed anything.
  const CliRun run = vantorApart("run scripts/edit.vantor && cd elsewhere && " + vantorCommand() +
                                 " run ../scripts/edit.vantor && pwd");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, std::filesystem::canonical(file("elsewhere")).string() + "\n");
  // The script's out/saved.json must have landed beside the script, in scripts/out, and not in the
  // working folder.
  EXPECT_EQ(vantor("get " + quoted(file("scripts/out/saved.json")) + " DummyName").out,
            "\"here\"\n");

  // vantorApart starts in the test's folder, so a script from standard input has to name the model
  // as scripts/model.json.
  const CliRun fromInput = vantorApart("run", "load scripts/model.json\nget DummyName\n");
  EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
}
