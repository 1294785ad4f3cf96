// What a new user tries with the README and the docs only, each with its exit code (0 success,
// 1 diagnostic, 2 usage) and message.
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

// Adds nothing to CliFolder; it gives these tests their suite name.
class CliFirstUse : public CliFolder {};

// Set, save, load and get again: the text is read as the property's declared type and comes
// back as the same value.
TEST_F(CliFirstUse, SetReadsTheTextAsThePropertysDeclaredType) {
  // The numbers sit at the edges of their types: -2147483648 is the smallest int32 and 4294967295
  // the largest uint32. 0.30000000000000004 is a different double from 0.3, so a digit lost on the
  // way would show. In the narrow text row the text holds a real quote and line break, while the
  // saved column holds their JSON escapes.
  const struct {
    const char* type;
    const char* path;
    std::string text;
    std::string saved;  // what get --json prints after the round trip
  } rows[] = {
      {"int32", "OutputFunctionMappings(1).Id", "5", R"({"int32": 5})"},
      {"int32 with a plus sign", "OutputFunctionMappings(1).Id", "+7", R"({"int32": 7})"},
      {"int32 below zero", "UpdateFunctionMappings(1).Id", "-2147483648",
       R"({"int32": -2147483648})"},
      {"uint32", "Inports(1).MessageCustomization.MaxMsgNum", "4294967295",
       R"({"uint32": 4294967295})"},
      {"double", "OutputFunctionMappings(1).Period", "0.1", "0.1"},
      {"double, every digit", "OutputFunctionMappings(1).Offset", "0.30000000000000004",
       "0.30000000000000004"},
      {"narrow text", "Outports(2).MessageCustomization.QueueName", "/q \"x\"\n",
       R"("/q \"x\"\n")"},
      {"wide text", "CppClassReference.ClassName", "Ctl\xC3\xA9", "\"Ctl\xC3\xA9\""},
      {"enumeration", "DefaultsMapping.InternalMemberVisibility", "public", R"("public")"},
      {"enumeration of a message", "Outports(1).MessageCustomization.ConfigurationMode",
       "Use XML Tag", R"("Use XML Tag")"},
      {"object emptied", "VantorFunctionCallerMappings(1).MappedTo", "null",
       R"({"class": "Vantor.CppModelMapping.FunctionPrototype", "refs": [], "objects": []})"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    // The same two names serve every row, so each set writes over the file of the row before.
    const std::string set = file("set.json"), again = file("again.json");
    const CliRun run = vantor("set " + kControllerModel + " " + quoted(row.path) + " " +
                              quoted(row.text) + " -o " + set);
    // The later steps read the file this run writes, so a failure here ends the whole test, not
    // just the row.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The run's output holds standard output and standard error together, as the "not written"
    // notice in other tests shows, so empty means that neither a result nor a notice was printed.
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(vantor("save " + set + " -o " + again).exitCode, 0);
    // The bytes are compared, not the parsed content: what set writes must already be in the exact
    // form that save gives it after a load.
    EXPECT_EQ(readFile(again), readFile(set)) << "save, load, save changed the bytes";
    const CliRun get = vantor("get --json " + again + " " + quoted(row.path));
    ASSERT_EQ(get.exitCode, 0) << get.out;
    // Both sides are parsed first, so spacing and the order of keys do not matter, but the type
    // wrapper such as {"int32": 5} does.
    EXPECT_EQ(nlohmann::json::parse(get.out), nlohmann::json::parse(row.saved)) << get.out;
  }
}

// The counterpart of the round trip above: the values just past the limits must fail where the
// limits themselves pass.
TEST_F(CliFirstUse, SetRefusesTextThatIsNoValueOfTheDeclaredType) {
  const std::string kInt32 = "expected a whole number from -2147483648 to 2147483647.";
  const std::string kUInt32 = "expected a whole number from 0 to 4294967295.";
  // 2147483648 and -2147483649 lie one past either end of int32, and 4294967296 one past the end
  // of uint32. The leading space, the hexadecimal form and the unit suffix in "0.01s" check that
  // the whole text has to be a number, not just a part of it.
  const struct {
    const char* path;
    const char* text;
    std::string expected;
  } rows[] = {
      {"OutputFunctionMappings(1).Id", "1.5", kInt32},
      {"OutputFunctionMappings(1).Id", "2147483648", kInt32},
      {"OutputFunctionMappings(1).Id", "-2147483649", kInt32},
      {"OutputFunctionMappings(1).Id", " 5", kInt32},
      {"OutputFunctionMappings(1).Id", "0x10", kInt32},
      {"Inports(1).MessageCustomization.MaxMsgNum", "-1", kUInt32},
      {"Inports(1).MessageCustomization.MaxMsgNum", "4294967296", kUInt32},
      {"OutputFunctionMappings(1).Period", "0.01s", "expected a finite number."},
      {"OutputFunctionMappings(1).Period", "", "expected a finite number."},
      {"DefaultsMapping.InternalMemberVisibility", "hidden",
       R"(expected one of "public", "protected", "private", "None".)"},
  };
  for (const auto& row : rows) {
    // The message names the property alone, so the path is cut after its last dot:
    // "OutputFunctionMappings(1).Id" gives "Id".
    const std::string property = std::string(row.path).substr(std::string(row.path).rfind('.') + 1);
    // The -o option stands before "--" because what follows is taken as plain arguments; without
    // "--" a value such as -1 could be read as an option.
    const CliRun run = vantor("set -o " + file("out.json") + " " + kControllerModel + " " +
                              quoted(row.path) + " -- " + quoted(row.text));
    EXPECT_EQ(run.exitCode, 1) << row.path << " " << row.text;
    // The whole output is compared, so an extra notice or a second message would fail the row too.
    EXPECT_EQ(run.out, "vantor: Bad value '" + std::string(row.text) + "' for " + property + ": " +
                           row.expected + "\n");
    // No row may create the file. One row that did would also make this check fail for the rows
    // after it.
    EXPECT_FALSE(std::filesystem::exists(file("out.json")));
  }
}

// An object that does not exist yet is given as new:, a class name and its properties in JSON. The
// short class name is enough here; the test of methods further down uses the full one.
TEST_F(CliFirstUse, SetOfAnObjectTakesANewOneFromItsSavedForm) {
  const std::string out = file("out.json");
  // The path is in single quotes because the shell would otherwise act on its parentheses. The raw
  // string needs the delimiter j, since the text holds )" after g(x, which would end a plain raw
  // string early.
  const CliRun run =
      vantor("set " + kControllerModel + " 'VantorFunctionCallerMappings(1).MappedTo' " +
             quoted(R"j(new:FunctionPrototype{"Prototype": "y = g(x)"})j") + " -o " + out);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // Reading the property back from the written file shows that the new object was saved, and under
  // its full class name.
  EXPECT_EQ(vantor("get " + out + " 'VantorFunctionCallerMappings(1).MappedTo'").out,
            "Vantor.CppModelMapping.FunctionPrototype\n  Prototype: \"y = g(x)\"\n");
}

// These spellings are ones that common number parsers accept, so the refusal has to come from a
// check for finite values and not from a failed parse.
TEST_F(CliFirstUse, NumbersThatAreNotFiniteAreRefusedAndNothingIsWritten) {
  // 1e999 is written as an ordinary number but is too large for a double, so it must be refused
  // like an infinity and not be stored as one.
  for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e999"}) {
    // After "--" a value may start with a minus sign.
    const CliRun run = vantor("set -o " + file("out.json") + " " + kControllerModel +
                              " 'OutputFunctionMappings(1).Period' -- " + text);
    EXPECT_EQ(run.exitCode, 1) << text;
    EXPECT_EQ(run.out, std::string("vantor: Bad value '") + text +
                           "' for Period: expected a finite number.\n");
    EXPECT_FALSE(std::filesystem::exists(file("out.json"))) << text;
  }
}

TEST_F(CliFirstUse, ASaveThatALoweredSwitchWouldEmptyIsRefusedUnlessAskedFor) {
  // The refused and the permitted save get different files, so the check that nothing was written
  // cannot be confused by the second run.
  const std::string lost = file("lost.json"), dropped = file("dropped.json");
  const CliRun refused =
      vantor("--feature CppIOCustomization=0 save " + kControllerModel + " -o " + lost);
  EXPECT_EQ(refused.exitCode, 1);
  // The message has to name the properties that would be lost, the switch, and its level both now
  // and at load, so that the user can choose between the two ways out it offers.
  EXPECT_EQ(refused.out,
            "vantor: The save would lose the values of DeploymentType, SoftwareArtifactName, "
            "MessageCustomizationKind, MessageCustomization: the feature switch "
            "CppIOCustomization is at level 0 now, and was at level 2 when the model was loaded, "
            "which offers them.\nNothing was written. Set the switch back, or save with "
            "--drop-unoffered to leave these values out.\n");
  // The exit code alone would not show that the refusal came before the output file was created.
  EXPECT_FALSE(std::filesystem::exists(lost));

  // The same save with --drop-unoffered goes through. Here the switch is given after the command,
  // while the refused run gave it before.
  const CliRun asked = vantor("save " + kControllerModel + " -o " + dropped +
                              " --feature CppIOCustomization=0 --drop-unoffered");
  ASSERT_EQ(asked.exitCode, 0) << asked.out;
  // The raw text is searched, so the property names may not occur anywhere in the file, not even
  // with an empty value.
  const std::string text = readFile(dropped);
  EXPECT_EQ(text.find("DeploymentType"), std::string::npos);
  EXPECT_EQ(text.find("MessageCustomizationKind"), std::string::npos);
  // This run does not lower the switch, so DeploymentType is offered again. It reads "Unset"
  // because the file no longer carries a value for it.
  const CliRun reloaded = vantor("get " + dropped + " DeploymentType");
  EXPECT_EQ(reloaded.out, "\"Unset\"\n") << "the dropped file loads, at the defaults";
}

TEST_F(CliFirstUse, OutputGoesToStandardOutputForDashAndAnEmptyPathIsAUsageError) {
  // The streams are kept apart here, so a notice on standard error cannot mix with the model's
  // bytes compared below.
  const CliRun toStdout = vantorApart("save " + kControllerModel + " -o -");
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  // Saving the unedited model gives back its file byte for byte, so the example model must itself
  // stay in the form that save writes. Other tests rely on this as well.
  EXPECT_EQ(toStdout.out, readFile(kControllerModel));

  for (const char* command : {"save", "set", "call"}) {
    // set needs a path and a value, and call needs a method. Without them the run could fail over
    // the missing arguments, also with exit code 2, and the empty path would not be what is
    // tested.
    const std::string rest = std::string(command) == "set"    ? " DummyName x"
                             : std::string(command) == "call" ? " unmap"
                                                              : "";
    // The shell passes '' on as an empty argument, so -o does have a value, just an empty one.
    const CliRun empty = vantor(std::string(command) + " " + kControllerModel + rest + " -o ''");
    EXPECT_EQ(empty.exitCode, 2) << command << "\n" << empty.out;
    EXPECT_NE(empty.out.find("needs a file name, or - for standard output"), std::string::npos)
        << empty.out;
  }
}

TEST_F(CliFirstUse, TextForAListOrObjectIsRefusedAndNoOutputIsSaid) {
  // Just a part of each message is compared. The first row is a list property and the second a
  // single object, for which the message also offers null.
  const struct {
    const char* path;
    const char* mentions;
  } refused[] = {
      {"Outports",
       "'x' is no value for Outports, which holds a list of Vantor.CppModelMapping.BlockMapping "
       "objects"},
      {"VantorFunctionCallerMappings(1).MappedTo",
       "'x' is no value for MappedTo, which holds an object of class "
       "Vantor.CppModelMapping.FunctionPrototype: give null for none"},
  };
  for (const auto& c : refused) {
    const CliRun run =
        vantor("set " + kControllerModel + " " + quoted(c.path) + " x -o " + file("o.json"));
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(file("o.json")));
  }
  // A set without -o succeeds but leaves no file. The notice belongs on standard error, so that a
  // script reading standard output gets nothing unexpected.
  const CliRun unwritten = vantorApart("set " + kControllerModel + " DummyName x");
  EXPECT_EQ(unwritten.exitCode, 0);
  EXPECT_EQ(unwritten.out, "");
  EXPECT_EQ(unwritten.err, "vantor: not written (no -o)\n");
}

TEST_F(CliFirstUse, GetPrintsATreeWithBackReferencesListsAndExactValues) {
  const std::string edited = file("edited.json");
  // The text given holds quotes and a real tab, so the printed tree below must show them as
  // escapes to keep the value on one line.
  ASSERT_EQ(vantor("set " + kControllerModel + " 'OneShotFunctionMappings(1).Prototype' " +
                   quoted("init(\"a\"\tb)") + " -o " + edited)
                .exitCode,
            0);
  // ParentMapping points back at the object that holds this one. It is printed as an arrow and a
  // class name, since expanding it would lead back into the same tree.
  EXPECT_EQ(vantor("get " + edited + " 'OneShotFunctionMappings(1)'").out,
            "Vantor.CppModelMapping.EntryPointMapping\n"
            "  VantorFunctionName: \"Initialize\"\n"
            "  ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "  Prototype: \"init(\\\"a\\\"\\tb)\"\n");
  // The heading gives the count and the declared class of the list, BlockMapping, while the item
  // gives its own class, InportsMapping. Items are numbered from 1, as in the paths.
  EXPECT_EQ(vantor("get " + kControllerModel + " Inports").out,
            "[1 x Vantor.CppModelMapping.BlockMapping]\n"
            "  (1) Vantor.CppModelMapping.InportsMapping\n"
            "    ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "    MessageCustomizationKind: \"POSIX Message\"\n"
            "    MessageCustomization: Vantor.CppModelMapping.PosixMessage\n"
            "      MaxMsgNum: 16\n"
            "      Priority: 2\n"
            "      QueueName: \"/speed\"\n");
  const std::string exact = file("exact.json");
  ASSERT_EQ(vantor("set " + kControllerModel + " 'OutputFunctionMappings(1).Period' " +
                   "0.30000000000000004 -o " + exact)
                .exitCode,
            0);
  // Printed with fewer digits, this value would become 0.3, which reads back as another double.
  EXPECT_EQ(vantor("get " + exact + " 'OutputFunctionMappings(1).Period'").out,
            "0.30000000000000004\n");
  // A double that is whole keeps its ".0", which sets it apart from an integer.
  EXPECT_EQ(vantor("get " + exact + " 'OutputFunctionMappings(1).Offset'").out, "0.0\n");

  const CliRun json = vantor("get --json " + kControllerModel + " 'OneShotFunctionMappings(1)'");
  ASSERT_EQ(json.exitCode, 0) << json.out;
  // refs lists the ids of the value's objects, and objects holds their contents. The parent
  // appears as a reference to id 1 without an entry in objects, so the output covers the chosen
  // object and not the whole model.
  EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"({
      "class": "Vantor.CppModelMapping.EntryPointMapping", "refs": [10],
      "objects": [{"id": 10, "class": "Vantor.CppModelMapping.EntryPointMapping",
                   "properties": {"VantorFunctionName": "Initialize",
                                  "ParentMapping": {"class": "Vantor.CppModelMapping.ModelMapping",
                                                    "refs": [1]},
                                  "Prototype": "init"}}]})"));
}

TEST_F(CliFirstUse, MethodsOfAnyObjectTakeObjectsByPathOrFromTheirSavedForm) {
  const std::string kind = file("kind.json");
  // The path before the last dot chooses the object, here the first outport, and the last part is
  // the method to call on it.
  const CliRun sub =
      vantor("call " + kControllerModel +
             " 'Outports(1).setMessageCustomizationKind' 'POSIX Message' -o " + kind);
  ASSERT_EQ(sub.exitCode, 0) << sub.out;
  // The method's effect is checked in the written file, which shows that call saves the edited
  // model and not merely its result.
  EXPECT_EQ(vantor("get " + kind + " 'Outports(1).MessageCustomizationKind'").out,
            "\"POSIX Message\"\n");

  // There is no -o, so the added mapping is gone when the run ends, and the later calls on the
  // same model start without it.
  const CliRun added =
      vantor("call " + kControllerModel + " addVantorFunctionMapping f " +
             quoted(R"j(new:Vantor.CppModelMapping.FunctionPrototype{"Prototype": "y=f(x)"})j"));
  ASSERT_EQ(added.exitCode, 0) << added.out;
  // The returned object is printed as get would print it, and the notice follows because the call
  // changed the model without saving it.
  EXPECT_EQ(added.out,
            "Vantor.CppModelMapping.VantorFunctionMapping\n"
            "  VantorFunctionName: \"f\"\n"
            "  ParentMapping: -> Vantor.CppModelMapping.ModelMapping\n"
            "  MappedTo: Vantor.CppModelMapping.FunctionPrototype\n"
            "    Prototype: \"y=f(x)\"\n"
            "vantor: not written (no -o)\n");

  // @PATH hands over the object itself; what it may be used for is the class's to decide.
  const std::string linked = file("linked.json");
  // A lone @ stands for the model's top mapping, which already is the parent of DefaultsMapping.
  // Setting it again must leave the file's bytes as they were; a copy in its place would change
  // them.
  EXPECT_EQ(
      vantor("set " + kControllerModel + " DefaultsMapping.ParentMapping @ -o " + linked).exitCode,
      0);
  EXPECT_EQ(readFile(linked), readFile(kControllerModel));
  // The rows fail at different points: an object that already has a holder, a path that ends at a
  // text, an object of the wrong class, and a saved form with a property its class does not have.
  const struct {
    std::string arguments;
    std::string out;
  } refused[] = {
      {"call " + kControllerModel +
           " addVantorFunctionMapping g '@VantorFunctionCallerMappings(1).MappedTo'",
       "vantor: This Vantor.CppModelMapping.FunctionPrototype object is already held elsewhere in "
       "C++ and cannot be taken over.\n"},
      {"call " + kControllerModel + " addVantorFunctionMapping g @DummyName",
       "vantor: '@DummyName' leads to a value of class char, not to an object.\n"},
      {"set " + kControllerModel + " DefaultsMapping.ParentMapping @DefaultsMapping",
       "vantor: Expected one object of class \"Vantor.CppModelMapping.ModelMapping\", got a "
       "1-by-1 value of class \"Vantor.CppModelMapping.DataDefaults\".\n"},
      {"call " + kControllerModel + " addVantorFunctionMapping g " +
           quoted(R"j(new:FunctionPrototype{"Prototyp": "y"})j"),
       "vantor: argument 2 of addVantorFunctionMapping:1:2: The class "
       "'Vantor.CppModelMapping.FunctionPrototype' has no property 'Prototyp'.\n"},
  };
  for (const auto& c : refused) {
    const CliRun run = vantor(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
  }

  // Plain text is not turned into a prototype by guesswork, even though it looks like one. The
  // message lists the three forms that are accepted: null, @PATH and new:CLASS{JSON}.
  const CliRun text = vantor("call " + kControllerModel + " addVantorFunctionMapping f 'y=f(x)'");
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_EQ(text.out,
            "vantor: 'y=f(x)' is no value for argument 2 of addVantorFunctionMapping, which takes "
            "an object of class Vantor.CppModelMapping.FunctionPrototype: give null for none, "
            "@PATH for an object of the model or new:CLASS{JSON} for a new one.\n");
}

TEST_F(CliFirstUse, MethodArgumentsAreReadAsTheirDeclaredTypes) {
  // Arguments are counted after the object, so in "setPropertyKind Parameters x" the value x is
  // argument 2. The first row just reads a value and gets no "not written" notice, unlike the call
  // that added a mapping. The last row names a whole list where one object is needed, and so is
  // refused for its path.
  const struct {
    const char* arguments;
    int exitCode;
    const char* out;
  } rows[] = {
      {"'DefaultsMapping.getDataProperty' Parameters", 0, "\"Member value\"\n"},
      {"'DefaultsMapping.setPropertyKind' Parameters x", 1,
       "vantor: Bad value 'x' for argument 2 of setPropertyKind: expected one of \"Member "
       "value\", \"External pointer\".\n"},
      {"'DefaultsMapping.setExternalPointer' Inports yes", 1,
       "vantor: Bad value 'yes' for argument 2 of setExternalPointer: expected true or false.\n"},
      // A logical read as such reaches the class, which has its own rule for this category.
      {"'DefaultsMapping.setExternalPointer' Inports true", 1,
       "vantor: The class memory type of the data category \"Inports\" cannot be "
       "configured.\n"},
      {"addVantorFunctionMapping f", 1,
       "vantor: The method 'addVantorFunctionMapping' takes 2 argument(s) after the object, not "
       "1.\n"},
      {"'Outports.setMessageCustomizationKind' NONE", 1,
       "vantor: Bad property path 'Outports.setMessageCustomizationKind': a method is called on "
       "one object; choose one with an index, as in List(1).\n"},
  };
  for (const auto& row : rows) {
    const CliRun run = vantor("call " + kControllerModel + " " + row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments;
    EXPECT_EQ(run.out, row.out) << row.arguments;
  }
}

TEST_F(CliFirstUse, OptionsGoBeforeOrAfterTheCommandAndUnknownCommandsAreNamed) {
  // With the switch at level 0, DeploymentType must not be shown, which proves that the option
  // after the command took effect; comparing two outputs alone would also pass if both ignored it.
  const CliRun after = vantor("show " + kControllerModel + " --feature CppIOCustomization=0");
  ASSERT_EQ(after.exitCode, 0) << after.out;
  EXPECT_EQ(after.out.find("DeploymentType"), std::string::npos);
  EXPECT_EQ(after.out, vantor("--feature CppIOCustomization=0 show " + kControllerModel).out);
  // Events of the edit only: restoring the saved mapping is no edit.
  const CliRun events =
      vantorApart("set " + kControllerModel + " DeploymentType Subcomponent --events");
  // Standard output holds the event line alone. The streams are kept apart because this set has no
  // -o, and its notice would otherwise be mixed in.
  EXPECT_EQ(events.out, "event DeploymentTypeUpdated on Vantor.CppModelMapping.ModelMapping\n");

  // Exit code 2 marks a command line that is wrong in itself, and 1 a name or value that the
  // loaded model refuses. A suggestion is expected just for near misses: "shw" gets one, while
  // "frobnicate" and "Library" get none. The row starting with --feature checks that the command
  // is still found, and named, behind a leading option.
  const struct {
    std::string arguments;
    int exitCode;
    std::string out;
  } rows[] = {
      {"shw", 2,
       "vantor: unknown command 'shw'. Did you mean 'show'? Run 'vantor help' for the "
       "commands.\n"},
      {"--feature CppIOCustomization=1 gte " + kControllerModel, 2,
       "vantor: unknown command 'gte'. Did you mean 'get'? Run 'vantor help' for the commands.\n"},
      {"frobnicate", 2,
       "vantor: unknown command 'frobnicate'. Run 'vantor help' for the commands.\n"},
      {"", 2, "vantor: a command is required. Run 'vantor help' for the commands.\n"},
      // Usage errors, one style for every command: what, a suggestion, the command's help.
      {"show " + kControllerModel + " --colour", 2,
       "vantor: show: unknown option '--colour'. Run 'vantor help show' for its usage.\n"},
      {"show " + kControllerModel + " --jsn", 2,
       "vantor: show: unknown option '--jsn'. Did you mean '--json'? Run 'vantor help show' for "
       "its usage.\n"},
      {"show " + kControllerModel + " --evnts", 2,
       "vantor: show: unknown option '--evnts'. Did you mean '--events'? Run 'vantor help show' "
       "for its usage.\n"},
      {"save " + kControllerModel, 2,
       "vantor: save: missing -o,--output OUT. Run 'vantor help save' for its usage.\n"},
      {"show", 2, "vantor: show: missing MODEL. Run 'vantor help show' for its usage.\n"},
      {"check " + kControllerModel + " chartx", 2,
       "vantor: check: CHECK: 'chartx' is not one of chartix, modelref. Did you mean 'chartix'? "
       "Run 'vantor help check' for its usage.\n"},
      {"compile " + kControllerModel + " --target cod", 2,
       "vantor: compile: --target: 'cod' is not one of none, simulation, code. Did you mean "
       "'code'? Run 'vantor help compile' for its usage.\n"},
      {"edit " + kControllerModel, 2,
       "vantor: edit: missing what to do: one of add-block, remove-block, set-block, move-block. "
       "Run 'vantor help edit' for its usage.\n"},
      {"legacy get", 2,
       "vantor: legacy get: missing MODEL. Run 'vantor help legacy get' for its usage.\n"},
      {"--max-file-size 1e9 show " + kControllerModel, 2,
       "vantor: show: --max-file-size: '1e9' is no whole number of bytes from 1 to "
       "18446744073709551615. Run 'vantor help show' for its usage.\n"},
      {"show " + kControllerModel + " --feature NoSuchSwitch=1", 2,
       "vantor: --feature: 'NoSuchSwitch' is not a feature switch. Run 'vantor features' for "
       "the switches and their levels.\n"},
      {"show " + kControllerModel + " --feature CppIOCustomisation=1", 2,
       "vantor: --feature: 'CppIOCustomisation' is not a feature switch. Did you mean "
       "'CppIOCustomization'? Run 'vantor features' for the switches and their levels.\n"},
      {"show " + kControllerModel + " --feature CppIOCustomization=high", 2,
       "vantor: --feature: LEVEL must be an integer in 'CppIOCustomization=high'. Run 'vantor "
       "features' for the switches and their levels.\n"},
      {"help synk", 2,
       "vantor: help: unknown command 'synk'. Did you mean 'sync'? Run 'vantor help help' for its "
       "usage.\n"},
      {"get " + kControllerModel + " Outprts", 1,
       "vantor: The class Vantor.CppModelMapping.ModelMapping has no property 'Outprts'. Did you "
       "mean 'Outports'?\n"},
      {"get " + kControllerModel + " 'Outports(1).MessageCustomizationKnd'", 1,
       "vantor: The class Vantor.CppModelMapping.OutportsMapping has no property "
       "'MessageCustomizationKnd'. Did you mean 'MessageCustomizationKind'?\n"},
      {"call " + kControllerModel + " allowedDeploymentType", 1,
       "vantor: The class Vantor.CppModelMapping.ModelMapping has no method "
       "'allowedDeploymentType'. Did you mean 'allowedDeploymentTypes'?\n"},
      {"set " + kControllerModel + " 'Outports(1).MessageCustomizationKind' 'posix message'", 1,
       "vantor: Bad value 'posix message' for MessageCustomizationKind: expected one of "
       "\"NONE\", \"POSIX Message\", \"DDS Message\". Did you mean 'POSIX Message'?\n"},
      // A value the class refuses: its own message first, then the values it allows.
      {"set " + kControllerModel + " DeploymentType component", 1,
       "vantor: Assertion failed in mapping/CppModelMapping at line 1279: Unsupported deployment "
       "type: component\nAllowed: \"Unset\", \"Component\", \"Subcomponent\". Did you mean "
       "\"Component\"?\n"},
      {"set " + kControllerModel + " DeploymentType Library", 1,
       "vantor: Assertion failed in mapping/CppModelMapping at line 1279: Unsupported deployment "
       "type: Library\nAllowed: \"Unset\", \"Component\", \"Subcomponent\".\n"},
  };
  for (const auto& row : rows) {
    // The row with empty arguments runs the tool with nothing after its name.
    const CliRun run = vantor(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments << "\n" << run.out;
    EXPECT_EQ(run.out, row.out) << row.arguments;
  }
}

// Every command the tool lists, whenever it was added: its help has an example and the global
// options, `help COMMAND` prints the same, and the example runs from the repository's root.
TEST_F(CliFirstUse, EveryCommandsHelpShowsAnExampleThatRunsAndTheGlobalOptions) {
  // The commands come from the tool itself, one to a line, so a new command is covered here
  // without a change to the test.
  const CliRun names = vantor("help --commands");
  ASSERT_EQ(names.exitCode, 0) << names.out;
  std::istringstream lines(names.out);
  int commands = 0;
  for (std::string command; std::getline(lines, command); ++commands) {
    const CliRun help = vantor(command + " --help");
    EXPECT_EQ(help.exitCode, 0) << command;
    // Both ways to ask for help must give the same text, so the checks below on one of them hold
    // for the other.
    EXPECT_EQ(help.out, vantor("help " + command).out) << command;
    for (const char* option :
         {"Usage: vantor ", "Example:\n  vantor ", "Global options", "--plugin PATH",
          "--feature NAME=LEVEL", "--events", "--quiet", "--max-file-size BYTES"})
      EXPECT_NE(help.out.find(option), std::string::npos) << command << ": " << option;
    // The largest byte count may appear in the error for a bad --max-file-size, as tested above,
    // but not in the help.
    EXPECT_EQ(help.out.find("18446744073709551615"), std::string::npos) << command;
    // The 11 characters skipped are "Example:", the line break and two spaces, so the position is
    // that of the word vantor.
    const auto example = help.out.find("Example:\n  vantor ") + 11;
    const std::string line = help.out.substr(example, help.out.find('\n', example) - example);
    // A server runs until it is stopped: its example must start, then stop cleanly on Ctrl-C.
    const std::string shown = vantorCommand() + line.substr(6);
    // The server runs in the background while the loop waits for its ready message. kill -0 tests
    // whether it still runs, so a server that fails to start ends the wait instead of hanging the
    // test. The exit status is kept before cat, which would replace it, and the server's output is
    // then shown for the failure message.
    const std::string untilStopped =
        "{ " + shown +
        " > served 2>&1 & } && until grep -q 'Ctrl-C stops' served || ! kill -0 $!; " +
        "do sleep 0.1; done; kill -INT $! && wait $!; status=$?; cat served; exit $status";
    // The examples name files under examples/, so that folder is linked into the test's own, where
    // their output lands too. The link is made anew for each command; -n makes ln replace the
    // existing link instead of following it and putting a second one inside the folder.
    const CliRun ran =
        runShell("cd " + quoted(file(".")) + " && ln -sfn " + quoted(EXAMPLES_DIR) +
                 " examples && " + (command == "serve" ? untilStopped : shown + " 2>&1"));
    // A failing example does not stop the loop, so one run of the test reports all the commands
    // whose examples are broken.
    EXPECT_EQ(ran.exitCode, 0) << line << "\n" << ran.out;
  }
  // Guards against a list that comes back empty or cut short, with which the loop would pass after
  // checking little or nothing.
  EXPECT_GE(commands, 20);
}

}  // namespace
