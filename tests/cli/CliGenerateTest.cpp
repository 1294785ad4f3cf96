// `vantor generate`: what it writes, when it writes nothing, and what it says.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

namespace fs = std::filesystem;

const std::string kTable = std::string(GENERATED_TESTS_DIR) + "/table.model.json";

// Runs the command in a folder of the test's own and looks at exit code, output and written files.
// Tests of plain generation call generate directly; those that need settings changed first go
// through generateAfter, which wraps the changes in a script.
class CliGenerate : public CliFolder {
 protected:
  // The table model after the script's lines, generated into "out".
  CliRun generateAfter(const std::string& lines, const std::string& options = "") const {
    // The lines need no newline at their end, as one is added before generate. Both the script's
    // "out" and generatedText refer to the same folder, so a test can read what the script has
    // generated.
    const std::string script = write("edit.vantor", "load " + quoted(kTable) + "\n" + lines +
                                                        "\ngenerate -o out " + options + "\n");
    return vantorApart("run " + quoted(script));
  }
  std::string generatedText(const std::string& name) const { return readFile(file("out/" + name)); }
};

TEST_F(CliGenerate, WritesEachClassBesideTheModelsItReferences) {
  const CliRun run =
      vantorApart("generate --sync " + quoted(example("hierarchy/top.model.json")) + " -o out");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The whole output is compared, which fixes the order: a model before those it references,
  // header before source, and the IDL last. Leaf is referenced by both top and middle and is still
  // written once.
  EXPECT_EQ(run.out,
            "wrote out/top.hpp (new)\nwrote out/top.cpp (new)\nwrote out/middle.hpp (new)\n"
            "wrote out/middle.cpp (new)\nwrote out/leaf.hpp (new)\nwrote out/leaf.cpp (new)\n"
            "wrote out/vantor_signal.idl (new)\n");
  const std::string top = generatedText("top.hpp");
  EXPECT_NE(top.find("#include \"middle.hpp\""), std::string::npos) << top;
  EXPECT_NE(top.find("  ::middle Middle_;"), std::string::npos) << top;
  EXPECT_NE(top.find("  ::leaf Leaf_;"), std::string::npos) << top;
  EXPECT_NE(generatedText("middle.hpp").find("  ::leaf Leaf_;"), std::string::npos);
  const std::string steps = generatedText("top.cpp");
  // The calls are searched for as one text across line ends, so their order is checked too: the
  // referenced models' steps run in sequence, and the class's own hook comes after them.
  EXPECT_NE(steps.find("  Middle_.step0();\n  Middle_.step1();\n  Leaf_.step0();\n  step0Hook("),
            std::string::npos)
      << steps;
  // The call stands to the left of &&, so Leaf_ is initialized even when an earlier step has
  // already set ok to false.
  EXPECT_NE(steps.find("  ok = Leaf_.initialize() && ok;"), std::string::npos) << steps;
}

TEST_F(CliGenerate, TheSameModelGivesTheSameBytesAndAnUnchangedFileIsLeftAlone) {
  ASSERT_EQ(vantorApart("generate " + quoted(kTable) + " -o out").exitCode, 0);
  const fs::path header = file("out/table.hpp");
  const std::string first = readFile(header);
  // An old time stamp shows whether the file is written again.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  // The second entry is the modification time, which is read back at the end. Comparing the bytes
  // would not be enough, since a file rewritten with the same content has the same bytes.
  ASSERT_EQ(utimensat(AT_FDCWD, header.c_str(), old, 0), 0);
  const CliRun again = vantorApart("generate " + quoted(kTable) + " -o out");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "unchanged out/table.hpp\nunchanged out/table.cpp\n");
  EXPECT_EQ(readFile(header), first);
  struct stat status {};
  ASSERT_EQ(stat(header.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
}

TEST_F(CliGenerate, ADryRunListsWhatWouldBeWrittenAndWritesNothing) {
  const CliRun dry = vantorApart("generate " + quoted(kTable) + " -o out --dry-run");
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out, "would write out/table.hpp (new)\nwould write out/table.cpp (new)\n");
  // Not even the output folder may be made by a dry run.
  EXPECT_FALSE(fs::exists(file("out")));
  ASSERT_EQ(vantorApart("generate " + quoted(kTable) + " -o out").exitCode, 0);
  // A changed source beside an untouched header shows that the dry run compares each file's
  // content with what it would write, and the last check that the hand edit survives it.
  write("out/table.cpp", "// edited by hand\n");
  const CliRun after = vantorApart("generate " + quoted(kTable) + " -o out --dry-run");
  EXPECT_EQ(after.out, "unchanged out/table.hpp\nwould write out/table.cpp (changed)\n");
  EXPECT_EQ(readFile(file("out/table.cpp")), "// edited by hand\n");
}

TEST_F(CliGenerate, JsonSummarisesFilesClassesAndWarnings) {
  const CliRun run = vantorApart("generate " + quoted(kControllerModel) + " -o out --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The parse throws on anything before or after the JSON, so this also requires that warnings and
  // progress lines stay out of the standard output.
  const auto summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["dryRun"], false);
  // The sizes are asserted before the elements are read, because indexing a const JSON array past
  // its end is undefined.
  ASSERT_EQ(summary["files"].size(), 2u);
  EXPECT_EQ(summary["files"][0]["path"], "out/TorqueController.hpp");
  EXPECT_EQ(summary["files"][0]["change"], "new");
  EXPECT_EQ(summary["files"][0]["written"], true);
  ASSERT_EQ(summary["classes"].size(), 1u);
  // The class is given with its namespace, while the file above is named by the class alone.
  EXPECT_EQ(summary["classes"][0]["class"], "drive::TorqueController");
  EXPECT_EQ(summary["classes"][0]["model"], "controller");
  EXPECT_EQ(summary["classes"][0]["checksum"].get<std::string>().size(), 32u);
  // The controller's Speed and Torque are arguments of its step prototype.
  ASSERT_EQ(summary["warnings"].size(), 2u);
  EXPECT_EQ(summary["warnings"][0]["path"], "Inports(1).MessageCustomization");
  // The same warning also goes to the error output, there with the model's path in front, so a
  // reader of the JSON and a reader of the terminal both get it.
  EXPECT_NE(run.err.find(kControllerModel +
                         ": warning: Inports(1).MessageCustomization: The port controller/Speed "
                         "is the argument \"Speed\""),
            std::string::npos)
      << run.err;
}

// The constant is the checksum of the model as it was generated: `vantor checksum` of a model
// saved after its compile-time pass.
TEST_F(CliGenerate, TheChecksumConstantIsTheModelsStructuralChecksum) {
  ASSERT_EQ(vantorApart("generate " + quoted(kTable) + " -o out").exitCode, 0);
  const CliRun checksum = vantorApart("checksum " + quoted(kTable));
  ASSERT_EQ(checksum.exitCode, 0) << checksum.err;
  // The digest is the first 32 characters of the command's output; what follows it, such as the
  // line end, is cut off.
  const std::string digest = checksum.out.substr(0, 32);
  EXPECT_NE(generatedText("table.hpp").find("kStructuralChecksum = \"" + digest + "\";"),
            std::string::npos);
}

TEST_F(CliGenerate, AFunctionBlocksVisibilityDecidesWhereItsMethodIsDeclared) {
  ASSERT_EQ(vantorApart("generate " + quoted(kTable) + " -o out").exitCode, 0);
  const std::string header = generatedText("table.hpp");
  // The line ends around the label make sure a whole line is matched and not the word in a
  // comment. The positions of the labels then divide the header into public, protected and private
  // parts.
  const auto protectedAt = header.find("\n protected:\n");
  const auto privateAt = header.find("\n private:\n");
  const auto exported = header.find("  double scale(double u);");
  const auto global = header.find("  double limit(double x);");
  const auto scoped = header.find("  double clip(double a);");
  // A method that was not found has the position npos, the largest value. For scale and limit one
  // of the "less than" checks below would fail on it, but clip is only asked to lie after
  // private:, which npos would satisfy, so it is checked here.
  ASSERT_NE(scoped, std::string::npos) << header;
  EXPECT_LT(exported, protectedAt);
  EXPECT_GT(global, protectedAt);
  EXPECT_LT(global, privateAt);
  EXPECT_GT(scoped, privateAt);
}

TEST_F(CliGenerate, AModelWithoutTerminateFunctionGetsNone) {
  const std::string model =
      write("noterm.model.json", R"({"format": "vantor-model", "version": "1.0",
    "name": "noterm", "settings": {"IncludeMdlTerminateFcn": false},
    "blocks": [{"type": "Inport", "name": "In", "port": 1}]})");
  const CliRun run = vantorApart("generate --sync " + quoted(model) + " -o out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string header = generatedText("noterm.hpp");
  // This shows that the header holds the usual entry points, so that the missing "terminate" below
  // is not merely due to an empty text. The model's name, noterm, does not contain the word
  // either.
  EXPECT_NE(header.find("  bool initialize();"), std::string::npos);
  EXPECT_EQ(header.find("terminate"), std::string::npos) << header;
}

TEST_F(CliGenerate, WithoutASavedMappingItAsksForSync) {
  // The model file has blocks but no saved mapping, and it is used twice: alone, and as the model
  // that outer refers to.
  const std::string model = write("bare.model.json", R"({"format": "vantor-model", "version": "1.0",
    "name": "bare", "blocks": [{"type": "Inport", "name": "In", "port": 1}]})");
  const CliRun bare = vantorApart("generate " + quoted(model) + " -o out");
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_NE(bare.err.find("no C++ mapping; use --sync"), std::string::npos) << bare.err;
  EXPECT_FALSE(fs::exists(file("out")));
  // In a script, a sync gives the model its mapping; a model it references still has none.
  const std::string outer = write("outer.model.json", R"({"format": "vantor-model",
    "version": "1.0", "name": "outer",
    "blocks": [{"type": "ModelReference", "name": "Inner", "modelFile": "bare.model.json"}]})");
  // The script's sync reaches the loaded model only, so generate gets past outer and stops at
  // bare, which the error names by its file.
  const std::string script =
      write("sync.vantor", "load " + quoted(outer) + "\nsync\ngenerate -o out\n");
  const CliRun synced = vantorApart("run " + quoted(script));
  EXPECT_EQ(synced.exitCode, 1);
  EXPECT_NE(synced.out.find(model + ": error: The model \"bare\" has no C++ mapping; use --sync"),
            std::string::npos)
      << synced.out;
  // The option --sync, unlike the script's sync, also gives referenced models a mapping, so the
  // same pair of models now generates.
  const CliRun all = vantorApart("generate --sync " + quoted(outer) + " -o out");
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_TRUE(fs::exists(file("out/bare.hpp")));
}

TEST_F(CliGenerate, AModelThatIsNoCppClassNamesTheSetting) {
  // The option --sync is given so that a missing mapping cannot be the reason for the refusal;
  // what remains is the packaging setting.
  const std::string model = write("c.model.json", R"({"format": "vantor-model", "version": "1.0",
    "name": "plain", "settings": {"CodeInterfacePackaging": "Reusable function"}, "blocks": []})");
  const CliRun run = vantorApart("generate --sync " + quoted(model) + " -o out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(model + ": error: The model \"plain\" is not generated as a C++ class: "
                                 "its setting CodeInterfacePackaging is \"Reusable function\""),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(file("out")));
}

TEST_F(CliGenerate, AFolderThatIsAFileOrCannotBeMadeGetsNothing) {
  write("taken", "a file\n");
  // The first name is itself a file; the second would need a folder below that file, which the
  // file system cannot create.
  for (const char* folder : {"taken", "taken/below"}) {
    const CliRun run = vantorApart("generate " + quoted(kTable) + " -o " + folder);
    EXPECT_EQ(run.exitCode, 1) << folder;
    // The closing quote is left out of the expected text, so only the beginning of the message is
    // compared.
    EXPECT_NE(run.err.find("Cannot write the generated files into '" + std::string(folder)),
              std::string::npos)
        << run.err;
  }
  EXPECT_EQ(readFile(file("taken")), "a file\n");
}

// The example of a validation failure: every problem named, nothing written.
TEST_F(CliGenerate, AMappingThatFailsValidationGetsNothingAndEachProblemNamed) {
  const std::string functions = example("functions.model.json");
  const CliRun run = vantorApart("generate --sync " + quoted(functions) + " -o out");
  EXPECT_EQ(run.exitCode, 1);
  // One misnamed output gives two problems: "total" is no argument of add, and "sum", which it
  // should have matched, is therefore left out. Comparing the full output makes a third problem
  // fail the test.
  EXPECT_EQ(run.out,
            functions +
                ": error: VantorFunctionCallerMappings(1).MappedTo.Prototype: The argument "
                "\"total\" of the prototype \"total = add(a, b)\" names no input or output "
                "argument of the function \"add\".\n" +
                functions +
                ": error: VantorFunctionCallerMappings(1).MappedTo.Prototype: The prototype "
                "\"total = add(a, b)\" leaves out the argument \"sum\" of the function \"add\".\n");
  EXPECT_NE(run.err.find("Nothing was generated for '" + functions + "': 2 problems."),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(file("out")));
}

// Settings the generated code cannot have, each a problem at its path; nothing is written.
TEST_F(CliGenerate, SettingsTheCodeCannotHaveAreProblemsAtTheirPaths) {
  // These calls end in a newline because a case puts its own line after them; the cases' last
  // lines have none, since generateAfter adds it.
  const std::string posix = "call Inports(1).setMessageCustomizationKind 'POSIX Message'\n";
  const std::string dds = "call Outports(1).setMessageCustomizationKind 'DDS Message'\n";
  // With the slash in front the queue name is 256 characters long.
  const std::string longName(255, 'q');
  // Each case gives the script lines and a piece of the expected problem, often cut off before the
  // message ends. An empty problem means that the lines must generate. The setSpeed case first
  // turns on the access methods of the inports, since it is one of those that the function name
  // then clashes with, and limitHook clashes because limit's hook has that name.
  const struct {
    std::string lines;
    std::string problem;
  } cases[] = {
      {posix + "call Inports(1).setMsgCustomizationProperty QueueName speed",
       "Inports(1).MessageCustomization.QueueName: The queue name \"speed\" of the port "
       "table/Speed is no POSIX message queue name"},
      {posix + "call Inports(1).setMsgCustomizationProperty QueueName /a/b",
       "Inports(1).MessageCustomization.QueueName: The queue name \"/a/b\""},
      {posix + "call Inports(1).setMsgCustomizationProperty QueueName /" + longName,
       "Inports(1).MessageCustomization.QueueName: The queue name \"/" + longName + "\""},
      {posix + "call Inports(1).setMsgCustomizationProperty QueueName /",
       "Inports(1).MessageCustomization.QueueName: The queue name \"/\""},
      {posix + "call Inports(1).setMsgCustomizationProperty Priority 32768",
       "Inports(1).MessageCustomization.Priority: The priority 32768 of the port table/Speed is "
       "not below MQ_PRIO_MAX (32768)."},
      {dds + "call Outports(1).setMsgCustomizationProperty ReaderWriterQoS Fast",
       "Outports(1).MessageCustomization.ReaderWriterQOS: The QoS profile \"Fast\" of the port "
       "table/Torque is none of \"(default)\", \"Reliable\", \"BestEffort\", "
       "\"TransientLocal\", \"KeepAll\"."},
      {dds + "call Outports(1).setMsgCustomizationProperty Topic 'torque command'",
       "Outports(1).MessageCustomization.Topic: The DDS topic \"torque command\""},
      {dds + "call Outports(1).setMsgCustomizationProperty ConfigurationMode 'Use XML Tag'\n"
             "call Outports(1).setMsgCustomizationProperty ReaderWriterXMLTag writer",
       "Outports(1).MessageCustomization.ReaderWriterPath: The reader/writer path \"writer\""},
      {"set OutputFunctionMappings(1).Prototype 'run(& const Speed)'",
       "OutputFunctionMappings(1).Prototype: The argument \"Speed\" of the prototype \"run(& "
       "const Speed)\" is a reference made const after the \"&\""},
      {"set OneShotFunctionMappings(1).Prototype 'start(Speed)'",
       "OneShotFunctionMappings(1).Prototype: The prototype \"start(Speed)\" gives the "
       "initialize function arguments"},
      {"set DefaultsMapping.GenerateExternalInportsAccessMethods Method\n"
       "set OutputFunctionMappings(1).Prototype setSpeed",
       "OutputFunctionMappings(1).Prototype: The name \"setSpeed\" of the function Output is also "
       "the name of an access method of the inports in the generated class."},
      {"set OutputFunctionMappings(1).Prototype outputs_",
       ""},  // a name the class does not use is fine
      {"set OutputFunctionMappings(1).Prototype limitHook",
       "The name \"limitHook\" of the function Output is also the name of the hook of the "
       "function limit"},
  };
  for (const auto& [lines, problem] : cases) {
    // The case with outputs_ succeeds and leaves the folder behind; without this the next case
    // would find it and fail its check that nothing was written.
    fs::remove_all(file("out"));
    const CliRun run = generateAfter(lines);
    // This case guards against refusing too much: a name close to those of the class's members has
    // to be accepted.
    if (problem.empty()) {
      EXPECT_EQ(run.exitCode, 0) << lines << run.out << run.err;
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << lines << run.out << run.err;
    // The path in front of the error is checked apart from the problem text, which begins at the
    // setting's path in most cases and within the message in the last one.
    EXPECT_NE(run.out.find(kTable + ": error: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(problem), std::string::npos) << lines << "\n" << run.out;
    EXPECT_FALSE(fs::exists(file("out"))) << lines;
  }
}

}  // namespace
}  // namespace vantor_cli_test
