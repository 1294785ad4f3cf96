// The table of docs/code-generation.md, row by row: one setting changed in a `vantor run`
// script between two generations changes the code as the row says, and nothing else but the
// structural checksum constant.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;
namespace fs = std::filesystem;

// Each row's script loads this model again, so settings made for one row do not carry over to the
// next.
const std::string kTable = std::string(GENERATED_TESTS_DIR) + "/table.model.json";

// One row of the table as the fixture's check reads it. What setup does is in both generations and
// so cancels out of the comparison, while change takes effect in the second one only. The texts in
// shows are plain substrings, but changed and added are regular expressions, which is why
// parentheses, braces and stars are escaped in them and not in shows.
struct Row {
  const char* setting;
  // Setup and change are pasted into the script as they stand, so each is either empty or ends in
  // a newline; otherwise the generate command that follows would run on in the same line.
  std::string setup;               // script lines before the first generation
  std::string change;              // script lines between the two
  std::vector<std::string> shows;  // each in a line the change adds
  // The pattern is searched for anywhere in the line, so a short word lets many lines pass; a row
  // that means a whole line anchors it with ^ and $.
  std::string changed;             // what every changed line (added or taken away) matches
  // The default lets a row leave this out, and its added lines are then held to the same pattern
  // as those taken away.
  std::string added = "";          // what an added line may match besides; "" for nothing more
};

// "  // " for a comment line, else "".
std::string commentStart(const std::string& line) {
  // The indent is part of the result: "  // The inports" has its text at 2 and gives the first 5
  // characters, "  // ". A comment that follows code on its line gives "", and so does a "//"
  // without a blank after it.
  const std::size_t text = line.find_first_not_of(' ');
  // The test for npos has to come first: on an empty or all-blank line, compare would be called
  // with a position past the end and throw.
  return text != std::string::npos && line.compare(text, 3, "// ") == 0 ? line.substr(0, text + 3)
                                                                        : std::string();
}

// The logical lines of a text: a line that ends in "," goes on in the next, whose indent goes,
// and a comment goes on in the comment lines below it, so that a change that wraps a list or a
// comment otherwise is no change of its own.
std::vector<std::string> linesOf(const std::string& text) {
  // For example, "  void f(int a," followed by "         int b);" becomes the one line "  void
  // f(int a, int b);", so the same list broken at another argument compares equal. Leading blanks
  // of a line that starts a new entry are kept, since the expected texts and patterns count on the
  // indent.
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool continues = false;
  std::string comment;
  for (std::string line; std::getline(in, line);) {
    const std::string start = commentStart(line);
    // A line after a trailing comma is joined before its comment start is looked at. The min
    // covers a blank line, where find_first_not_of gives npos: substr then starts at the line's
    // size and yields "", where npos itself would throw. Taking lines.back() is sound because
    // continues and comment are set only once a line has been stored.
    if (continues)
      lines.back() += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
    else if (!start.empty() && start == comment)
      lines.back() += " " + line.substr(start.size());
    else
      lines.push_back(line);
    // This looks at the line just read, not at the joined one, so a list over several lines goes
    // on joining until a line ends without a comma.
    continues = line.ends_with(",");
    // A code line sets this to "", which ends the comment block: a later comment starts a line of
    // its own. Comments of different indent also stay apart, because their starts differ.
    comment = start;
  }
  return lines;
}

// The generated files of a folder in the order written ("file NAME" and its lines), which the
// change keeps: a renamed class's files are the same files.
std::vector<std::string> generated(const fs::path& folder) {
  // A directory_iterator gives its entries in no specified order, so without the sort below two
  // equal folders could differ in their listing.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // Header, source, then the IDL: the order the generator writes them in.
  auto rank = [](const fs::path& p) {
    // Sorting by extension before name sets header against header and source against source
    // whatever the class is called, so that renaming table to Controller shows as changed lines
    // and not as whole files moved.
    return p.extension() == ".hpp" ? 0 : p.extension() == ".cpp" ? 1 : 2;
  };
  std::ranges::sort(files, [&](const fs::path& a, const fs::path& b) {
    return std::pair(rank(a), a.filename()) < std::pair(rank(b), b.filename());
  });
  std::vector<std::string> lines;
  for (const fs::path& file : files) {
    // The name is a line of its own, so a renamed or additional file appears in the difference and
    // a row can ask for it, as with "file Controller.hpp".
    lines.push_back("file " + file.filename().string());
    // The checksum line is dropped here, before the comparison; otherwise a checksum that moved
    // with the setting would count as a change beyond the row.
    for (std::string& line : linesOf(readFile(file)))
      if (line.find("kStructuralChecksum =") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The lines only one side has, by a longest common subsequence: "-" taken away, "+" added.
std::vector<std::string> difference(const std::vector<std::string>& a,
                                    const std::vector<std::string>& b) {
  // Cell [i][j] holds the length of the longest common subsequence of a from i on and b from j on.
  // The extra row and column stay 0 and stand for a side that is used up, so the cells at i + 1
  // and j + 1 can be read without a bounds check.
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  // Both loops run backwards because a cell needs its neighbours below and to the right. The test
  // comes before the decrement, so the unsigned index goes from size - 1 down to 0 and an empty
  // side skips the loop.
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::vector<std::string> changes;
  std::size_t i = 0, j = 0;
  // The walk goes forward through the filled table, keeps equal lines and otherwise steps to the
  // side that preserves the longer common rest. With a = {x, y} and b = {x, z}, x is kept, both
  // rests are 0, and the result is "+z", "-y": on a tie the added line comes first. The test i ==
  // a.size() stands before the table lookup because row i + 1 does not exist there.
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
      changes.push_back("+" + b[j++]);
    } else {
      changes.push_back("-" + a[i++]);
    }
  }
  return changes;
}

// Carries out a row: one script generates the table model into "before", applies the change and
// generates into "after"; the two folders are then flattened to logical lines and compared. Two
// things are asked of the difference: no changed line lies outside the row's patterns, and every
// promised text is in an added line.
class GenerateTable : public CliFolder {
 protected:
  void check(const Row& row) {
    // The rows of a test all fail at the same lines of this method, so the trace is what tells
    // which setting a failure belongs to.
    SCOPED_TRACE(row.setting);
    const fs::path before = file("before"), after = file("after");
    // The rows of one test share the folder. Without this, the Controller.hpp written for the
    // class name row would still lie in "after" when the namespace row is compared.
    fs::remove_all(before);
    fs::remove_all(after);
    // Both generations run in one script on one loaded model, so the change is applied on top of
    // the setup and nothing else differs between them.
    const std::string script =
        write("change.vantor", "load " + kTable + "\n" + row.setup + "generate -o before\n" +
                                   row.change + "generate -o after\n");
    const CliRun run = vantorApart("run " + quoted(script));
    // A failed ASSERT leaves check but not the test that called it, so the remaining rows still
    // run.
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> changes = difference(generated(before), generated(after));
    // Without this, a setting that has no effect would pass the loop below, which has nothing to
    // look at when the list is empty.
    EXPECT_FALSE(changes.empty()) << "the setting changed nothing";
    const std::regex changed(row.changed);
    // The two patterns differ only where a row gives added. With ".*" each added line fits, while
    // the lines taken away are still held to changed.
    const std::regex added(row.added.empty() ? row.changed : row.changed + "|" + row.added);
    for (const std::string& change : changes) {
      // The sign is cut off first, so a ^ in a pattern stands for the start of the generated line.
      const std::string line = change.substr(1);
      // Blank lines and bare closing braces pass in either direction: they come and go with the
      // blocks around them, and the comparison may pair them with a neighbour's.
      const bool fits = std::regex_search(line, change[0] == '+' ? added : changed) ||
                        (line.empty() || line == "}" || line == "  }" || line == "  };");
      EXPECT_TRUE(fits) << "changed beyond the row: " << change;
    }
    for (const std::string& shown : row.shows) {
      const bool found = std::ranges::any_of(changes, [&](const std::string& change) {
        // Only added lines count, so a text that was already in the code before the change does
        // not prove that the setting put it there.
        return change[0] == '+' && change.find(shown) != std::string::npos;
      });
      EXPECT_TRUE(found) << "the code does not show " << shown;
    }
  }
};

TEST_F(GenerateTable, TheClassReferenceNamesTheClassItsFilesAndItsNamespace) {
  // The patterns name the old and the new spelling, since a rename takes away lines with the one
  // and adds lines with the other. In the include guard each colon of the namespace becomes an
  // underscore: drive::control and table give drive__control__table.
  for (const Row& row : {
           Row{"CppClassReference.ClassName",
               "",
               "set CppClassReference.ClassName Controller\n",
               {"file Controller.hpp", "class Controller {", "#include \"Controller.hpp\"",
                "Controller::Controller(", "bool Controller::initialize() {"},
               "Controller|table"},
           Row{"CppClassReference.ClassNamespace",
               "",
               "set CppClassReference.ClassNamespace drive::control\n",
               {"namespace drive::control {", "}  // namespace drive::control",
                "VANTOR_GENERATED_drive__control__table_HPP"},
               "namespace drive::control|VANTOR_GENERATED"},
       })
    check(row);
}

// Renaming an entry point renames its hook as well, the method name with "Hook" after it, so the
// rows look for both. A name after $ gets the class name in front, "$run" giving table_run. In the
// last row limit, which returned its output, becomes a clamp that writes it through a pointer;
// hence the pattern also allows the lines of the local y and its return.
TEST_F(GenerateTable, EntryPointsAreNamedByTheirCodeFunctionNames) {
  for (const Row& row : {
           Row{"OneShotFunctionMappings(1).Prototype, Initialize",
               "",
               "set OneShotFunctionMappings(1).Prototype start\n",
               {"  bool start();", "bool table::start() {", "virtual void startHook("},
               "start|initialize"},
           Row{"OneShotFunctionMappings(2).Prototype, Terminate",
               "",
               "set OneShotFunctionMappings(2).Prototype stop\n",
               {"  void stop();", "void table::stop() {", "virtual void stopHook("},
               "stop|terminate"},
           Row{"OutputFunctionMappings(1).Prototype, a name",
               "",
               "set OutputFunctionMappings(1).Prototype run\n",
               {"  void run();", "void table::run() {", "virtual void runHook("},
               "run|output"},
           Row{"OutputFunctionMappings(1).Prototype, a name after $",
               "",
               "set OutputFunctionMappings(1).Prototype '$run'\n",
               {"  void table_run();", "virtual void table_runHook("},
               "run|output"},
           Row{"UpdateFunctionMappings(1).Prototype",
               "",
               "set UpdateFunctionMappings(1).Prototype advance\n",
               {"  void advance();", "virtual void advanceHook("},
               "advance|update"},
           Row{"ResetFunctions(1).Prototype",
               "",
               "set ResetFunctions(1).Prototype recalibrateNow\n",
               {"  void recalibrateNow();", "virtual void recalibrateNowHook("},
               "recalibrate"},
           Row{"FcnCallInports(1).Prototype",
               "",
               "set FcnCallInports(1).Prototype onTick\n",
               {"  void onTick();", "virtual void onTickHook("},
               "[tT]ick"},
           Row{"VantorFunctionCallerMappings(i).MappedTo.Prototype",
               "",
               "set VantorFunctionCallerMappings(1).MappedTo.Prototype 'clamp(const &x, *y)'\n",
               {"  void clamp(const double& x, double* y);", "clampHook(x, *y,"},
               "clamp|limit\\(|limitHook|double y\\{\\}|return y;"},
       })
    check(row);
}

// A step prototype's arguments are ports, which leave the data members: as many rows as forms.
TEST_F(GenerateTable, AStepPrototypeTakesItsPortsAsItsArgumentsSay) {
  // One pattern serves all the forms, as they use the same two ports and the same name. The \b
  // keeps "run" from matching inside runHook; such a line has to fit by a port it mentions.
  const std::string ports = "Speed|Torque|run\\b|output";
  // A port the prototype does not name stays in its structure, as inports_.Load does in the second
  // row. A returned port becomes a local that the method gives back. On which side of the star the
  // const stands is carried over: "const *Speed" gives const double*, "* const Torque" gives
  // double* const.
  for (const Row& row : {
           Row{"Prototype: by value and returned",
               "",
               "set OutputFunctionMappings(1).Prototype 'Torque = run(Speed)'\n",
               {"  double run(double Speed);", "  double Torque{};", "  return Torque;"},
               ports},
           Row{"Prototype: const value and pointer",
               "",
               "set OutputFunctionMappings(1).Prototype 'run(const Speed, *Torque)'\n",
               {"  void run(const double Speed, double* Torque);",
                "runHook(Speed, inports_.Load, *Torque"},
               ports},
           Row{"Prototype: pointers to const and const pointers",
               "",
               "set OutputFunctionMappings(1).Prototype 'run(const *Speed, * const Torque)'\n",
               {"  void run(const double* Speed, double* const Torque);"},
               ports},
           Row{"Prototype: a const pointer to const",
               "",
               "set OutputFunctionMappings(1).Prototype 'run(const * const Speed, *Torque)'\n",
               {"  void run(const double* const Speed, double* Torque);"},
               ports},
           Row{"Prototype: references",
               "",
               "set OutputFunctionMappings(1).Prototype 'run(const &Speed, &Torque)'\n",
               {"  void run(const double& Speed, double& Torque);"},
               ports},
       })
    check(row);
}

TEST_F(GenerateTable, DataDefaultsDecideMembersAndAccessMethods) {
  // Shared by the rows on parameters. Leaving off the first letter makes "arameters" match the
  // type Parameters and the member parameters_ alike, as "nports" and "utports" do further down.
  // The access labels are included because moving a member to another section can add or remove a
  // label line.
  const std::string parameters =
      "K_Gain|arameters|The parameters|^ (public|protected|private):$|The data of the model";
  // With the kind "External pointer" the constructor takes a reference, the class keeps its
  // address and uses become (*inports_).Speed, so those rows also allow constructor, initializer
  // and dereferencing lines. The access method row for the model parameter arguments makes them
  // private in its setup, which keeps the effect of that visibility, tested in the row before it,
  // out of the difference.
  for (const Row& row : {
           Row{"ExternalInportsMemberVisibility",
               "",
               "set DefaultsMapping.ExternalInportsMemberVisibility public\n",
               {"  // The inports (public member, inlined structure-based access methods)."},
               "inports|The data of the model"},
           Row{"GenerateExternalInportsAccessMethods",
               "",
               "set DefaultsMapping.GenerateExternalInportsAccessMethods Method\n",
               {"  void setSpeed(double value);",
                "void table::setSpeed(double value) { inports_.Speed = value; }"},
               "setSpeed|setLoad|setInports|The inports"},
           Row{"Inports property kind",
               "",
               "call DefaultsMapping.setPropertyKind Inports 'External pointer'\n",
               {"  Inports* inports_;",
                "  table(Inports& inports, const ModelParameterArguments& "
                "modelParameterArguments);",
                "    : inports_(&inports), modelParameterArguments_(modelParameterArguments) {}",
                "outputHook((*inports_).Speed"},
               "nports|table\\(|\\*inports_|^    : |the values of|the storage of"},
           Row{"ExternalOutportsMemberVisibility",
               "",
               "set DefaultsMapping.ExternalOutportsMemberVisibility protected\n",
               {"  // The outports (protected member, inlined structure-based access methods)."},
               "outports|The data of the model"},
           Row{"GenerateExternalOutportsAccessMethods",
               "",
               "set DefaultsMapping.GenerateExternalOutportsAccessMethods 'Get and set methods'\n",
               {"  double getTorque() const;", "  void setTorque(double value);"},
               "Torque|Status|getOutports|The outports"},
           Row{"Outports property kind",
               "",
               "call DefaultsMapping.setPropertyKind Outports 'External pointer'\n",
               {"  Outports* outports_;", "Outports& outports"},
               "utports|table\\(|\\*outports_|^    : |the values of|the storage of"},
           Row{"ModelParameterArgumentsVisibility",
               "",
               "set DefaultsMapping.ModelParameterArgumentsVisibility private\n",
               {"  ModelParameterArguments modelParameterArguments_{};", "  table();"},
               "odelParameterArguments|Offset_Value|table\\(|model parameter|^    : "},
           Row{"ModelParameterArgumentsAccessMethods",
               "set DefaultsMapping.ModelParameterArgumentsVisibility private\n",
               "set DefaultsMapping.ModelParameterArgumentsAccessMethods 'Inlined method'\n",
               {"  double getOffset_Value() const { return modelParameterArguments_.Offset_Value; "
                "}"},
               "Offset_Value|The model parameter arguments"},
           Row{"ModelParameterArguments property kind",
               "",
               "call DefaultsMapping.setPropertyKind ModelParameterArguments 'External pointer'\n",
               {"  const ModelParameterArguments* modelParameterArguments_;",
                "modelParameterArguments_(&modelParameterArguments)"},
               "odelParameterArguments|model parameter arguments"},
           Row{"ParameterMemberVisibility",
               "",
               "set DefaultsMapping.ParameterMemberVisibility public\n",
               {"  Parameters parameters_{};",
                "  // The parameters (public member, no access methods)."},
               parameters},
           Row{"GenerateParameterAccessMethods",
               "",
               "set DefaultsMapping.GenerateParameterAccessMethods 'Inlined method'\n",
               {"  double getK_Gain() const { return parameters_.K_Gain; }",
                "  void setK_Gain(double value) { parameters_.K_Gain = value; }"},
               parameters + "|Access methods"},
           Row{"Parameters property kind",
               "",
               "call DefaultsMapping.setPropertyKind Parameters 'External pointer'\n",
               {"  Parameters* parameters_;", "Parameters& parameters"},
               parameters + "|table\\(|\\*parameters_|^    : |the values of|the storage of"},
           Row{"InternalMemberVisibility",
               "",
               "set DefaultsMapping.InternalMemberVisibility protected\n",
               {"  InternalData internalData_{};"},
               "nternalData|internal data|The data of the model|protected:"},
           Row{"GenerateInternalMemberAccessMethods",
               "",
               "set DefaultsMapping.GenerateInternalMemberAccessMethods Method\n",
               {"  double getK_Out() const;",
                "double table::getK_Out() const { return internalData_.K_Out; }"},
               "K_Out|internal data"},
           Row{"InternalData property kind",
               "",
               "call DefaultsMapping.setPropertyKind InternalData 'External pointer'\n",
               {"  InternalData* internalData_;", "InternalData& internalData"},
               "nternalData|internal data|table\\(|\\*internalData_|^    : |the values of|the "
               "storage of"},
       })
    check(row);
}

TEST_F(GenerateTable, MessageCustomizationsAreQueuesReadersAndWriters) {
  // These calls are the change in the first two rows and the setup in the later ones, so that a
  // property row compares two generations that both have the queue or writer and sees the property
  // alone.
  const std::string posixPort = "call Inports(1).setMessageCustomizationKind 'POSIX Message'\n";
  const std::string posixOut = "call Outports(1).setMessageCustomizationKind 'POSIX Message'\n";
  const std::string ddsOut = "call Outports(2).setMessageCustomizationKind 'DDS Message'\n";
  // Switching on messages adds code in many places, so those rows accept any added line. Of the
  // lines taken away, apart from blanks and closing braces, only the destructor's opening may go,
  // which shows that the rest of the class is kept.
  const std::string destructor = "table::~table\\(\\) \\{";
  // The property rows narrow the pattern to the call that carries the value: MaxMsgNum 4 turns
  // "O_RDONLY, 1" into "O_RDONLY, 4". In the last row the bracket of the XML tag,
  // [table/status@Reliable], supplies both the topic and the QoS profile, so one setting changes
  // two arguments of openEndpoint.
  for (const Row& row : {
           Row{"Inports(1).MessageCustomizationKind POSIX Message",
               "",
               posixPort,
               {"#include <mqueue.h>",
                "  mqd_t SpeedQueue_ = static_cast<mqd_t>(-1);  // /table_Speed",
                "  ok = openQueue(SpeedQueue_, \"/table_Speed\", O_RDONLY, 1, \"Speed\") && ok;",
                "  receiveFromQueue(SpeedQueue_, inports_.Speed, \"Speed\");",
                "  ok = openMessagePorts() && ok;", "  closeMessagePorts();"},
               destructor,
               ".*"},
           Row{"Outports(2).MessageCustomizationKind DDS Message",
               "",
               ddsOut,
               {"file vantor_signal.idl", "#include <dds/dds.h>",
                "#include \"vantor_signal.h\"  // idlc -l c vantor_signal.idl",
                "  dds_entity_t StatusWriter_ = 0;  // topic Status",
                "  ok = openEndpoint(StatusWriter_, false, \"Status\", nullptr, \"Status\") && ok;",
                "  sendToWriter(StatusWriter_, outports_.Status, \"Status\");",
                "  virtual dds_domainid_t ddsDomain() const { return DDS_DOMAIN_DEFAULT; }"},
               destructor,
               ".*"},
           Row{"PosixMessage.QueueName",
               posixPort,
               "call Inports(1).setMsgCustomizationProperty QueueName /table_speed\n",
               {"\"/table_speed\""},
               "/table_[sS]peed"},
           Row{"PosixMessage.MaxMsgNum",
               posixPort,
               "call Inports(1).setMsgCustomizationProperty MaxMsgNum 4\n",
               {"O_RDONLY, 4, \"Speed\""},
               "openQueue\\(SpeedQueue_"},
           Row{"PosixMessage.Priority",
               posixOut,
               "call Outports(1).setMsgCustomizationProperty Priority 5\n",
               {"  sendToQueue(TorqueQueue_, outports_.Torque, 5, \"Torque\");"},
               "sendToQueue\\(TorqueQueue_"},
           Row{"DDSMessage.Topic",
               ddsOut,
               "call Outports(2).setMsgCustomizationProperty Topic table/status\n",
               {"openEndpoint(StatusWriter_, false, \"table/status\""},
               "StatusWriter_"},
           Row{"DDSMessage.ReaderWriterQOS",
               ddsOut,
               "call Outports(2).setMsgCustomizationProperty ReaderWriterQoS TransientLocal\n",
               {"dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);",
                "ok = openEndpoint(StatusWriter_, false, \"Status\", qos, \"Status\") && ok;"},
               "qos|\\(default\\)|TransientLocal|StatusWriter_|^  \\{$"},
           Row{"DDSMessage.ConfigurationMode Use XML Tag, ReaderWriterPath",
               ddsOut,
               "call Outports(2).setMsgCustomizationProperty ConfigurationMode 'Use XML Tag'\n"
               "call Outports(2).setMsgCustomizationProperty ReaderWriterXMLTag "
               "'table/Publisher/Status_Writer[table/status@Reliable]'\n",
               {"openEndpoint(StatusWriter_, false, \"table/status\", qos, \"Status\")",
                "// Reliable: reliable, the last sample kept"},
               "qos|\\(default\\)|Reliable|StatusWriter_|topic|^  \\{$"},
       })
    check(row);
}

}  // namespace
