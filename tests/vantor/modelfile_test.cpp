/*
 * Exercises the reader and writer of model files, mostly on JSON texts built in memory and partly
 * on files from the data and example folders. modelWith wraps a few blocks in a valid file,
 * loadError loads a text that must fail and hands back the first diagnostic, and the tests compare
 * its id, its "file:line:column:" prefix or its whole message. The table tests keep a '@' in each
 * text, which withoutMarker turns into the expected position. Loading a file can change feature
 * levels that outlive the model, so the tests run on a fixture that keeps and restores them. The
 * last tests go the other way, from a model to text and back.
 */
#include "vantor/modelfile.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <limits>

#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/text.hpp"

#include "ScratchDirectory.hpp"

namespace {

const std::filesystem::path kData = TEST_DATA_DIR;

// The source name "model.json" opens every message, so the tests expect positions such as
// "model.json:3:35:". A text that loads after all is recorded as a failure without ending the
// test, and the caller gets an empty item, so a loop over cases goes on to the next one.
vn::DiagnosticItem loadError(std::string_view text) {
  try {
    vn::loadModelText(text, "model.json");
  } catch (const vn::IException& e) {
    return e.diagnostic().front();
  }
  ADD_FAILURE() << "loaded:\n" << text;
  return {};
}

// A model file around the given blocks (and further top-level members).
std::string modelWith(std::string_view blocks, std::string_view more = "") {
  return std::string(R"({"format": "vantor-model", "version": "1.0", "name": "m",)") +
         std::string(more) + "\n\"blocks\": [\n" + std::string(blocks) + "\n]}";
}

// Model files set feature levels for the process; each test puts back the levels it found.
class ModelFile : public ::testing::Test {
  // GoogleTest builds a new fixture object for each test, so this member is made before the test
  // body and destroyed after it, also when a fatal assertion leaves the body early.
  KeptFeatureLevels keptLevels_;
};

// Reads one data file that uses the many kinds of content together and checks each through the
// model's getters. The level of BlockParameterConfiguration is read from the process and not from
// the model, since loading the file sets it there.
TEST_F(ModelFile, LoadsEveryKindOfContent) {
  const auto model = vn::loadModelFile(kData / "everything.model.json");
  EXPECT_EQ(model->getName(), u"everything");
  EXPECT_EQ(model->getFileVersion(), "7.1");
  EXPECT_FALSE(model->isDirty());
  EXPECT_FALSE(model->isLoading());
  EXPECT_FALSE(VNRootBDAPI::isCppClassGeneration(*model));
  EXPECT_TRUE(model->getBoolSetting("AutosarCompliant"));
  EXPECT_EQ(model->getStringSetting("FixedStep"), "0.001");
  EXPECT_EQ(VNFEAT_BlockParameterConfiguration->level(), 2);

  // The order is depth first, with a block before its children: Fcn, its child Cä, its child Deep
  // with G inside, and only then Caller. The checks below pick blocks by their index in this list,
  // so a block added to the data file shifts them.
  const auto all = model->allBlocks();
  std::vector<std::u16string> paths;
  for (const VNBlock* block : all) paths.push_back(block->getFullPath());
  EXPECT_EQ(paths, (std::vector<std::u16string>{
                       u"everything/In1", u"everything/Tick", u"everything/Fcn",
                       u"everything/Fcn/C\u00e4", u"everything/Fcn/Deep", u"everything/Fcn/Deep/G",
                       u"everything/Caller", u"everything/RT", u"everything/Out1"}));

  const VNBlock& in = *all[0];
  EXPECT_EQ(in.getType(), VN_BLOCK_INPORT);
  EXPECT_EQ(in.getPortNumber(), 1);
  EXPECT_EQ(in.getSampleTime().period, 0.1);
  EXPECT_EQ(in.getSampleTime().offset, 0.05);
  EXPECT_EQ(in.getSID(), "10");
  EXPECT_TRUE(all[1]->isRootFunctionCallInport());
  EXPECT_EQ(all[1]->getSID(), "11");  // after the highest loaded one
  EXPECT_TRUE(all[2]->isVantorFunction());
  EXPECT_EQ(all[2]->getFunctionName(), u"compute");
  EXPECT_EQ(all[3]->getSID(), "3");
  EXPECT_EQ(all[6]->getType(), VN_BLOCK_FUNCTION_CALLER);
  EXPECT_EQ(all[7]->getSampleTime().period, 0.2);
  EXPECT_EQ(all[7]->getSampleTime().offset, 0.0);
  EXPECT_EQ(all[8]->getSampleTime().period, -1.0);  // inherited when not given

  EXPECT_EQ(in.spec().ddsTopic, "Speed");
  EXPECT_EQ(in.getDDSProfile(), "Reliable");
  EXPECT_TRUE(all[8]->isDDSPort());
  EXPECT_EQ(all[8]->getDDSProfile(), "(default)");
  // Deep carries the library reference and G lies inside it. The pair of checks on
  // isWithinLibraryReference draws the border: a block under the reference counts as within it,
  // the block that carries the reference does not.
  EXPECT_EQ(all[4]->spec().libraryReference, u"lib/Deep");
  EXPECT_TRUE(all[5]->isWithinLibraryReference());
  EXPECT_TRUE(all[5]->spec().modelArgument);
  EXPECT_FALSE(all[4]->isWithinLibraryReference());
  EXPECT_TRUE(all[7]->isDataTransferCapable());
}

TEST_F(ModelFile, IdentifiersAreTheSameEachTimeTheFileIsLoaded) {
  // Each call loads the file afresh and keeps only strings, so nothing of the first model can help
  // the second. Tick is the block that matters here: its identifier 11 is handed out on loading,
  // and it has to come out the same both times.
  const auto sids = [] {
    const auto model = vn::loadModelFile(kData / "everything.model.json");
    std::vector<std::string> all;
    for (const VNBlock* block : model->allBlocks()) all.push_back(block->getFullSID());
    return all;
  };
  const auto first = sids();
  EXPECT_EQ(first.front(), "everything:10");
  EXPECT_EQ(sids(), first);
}

// Also gives the other answer of isCppClassGeneration: this example has it on, while the data file
// in LoadsEveryKindOfContent has it off.
TEST_F(ModelFile, TheExampleLoads) {
  const auto model = vn::loadModelFile(std::filesystem::path(EXAMPLES_DIR) / "basic.model.json");
  EXPECT_EQ(model->getName(), u"basic");
  EXPECT_EQ(model->blocks().size(), 7u);
  EXPECT_TRUE(VNRootBDAPI::isCppClassGeneration(*model));
}

TEST_F(ModelFile, MessagesNameFileLineAndColumn) {
  const auto item = loadError(R"({"format": "vantor-model", "version": "1.0", "name": "m",
  "blocks": [
    {"type": "Gain", "name": "G", "colour": "red"}
  ]
})");
  EXPECT_EQ(item.id(), "vantor:modelfile:UnknownKey");
  EXPECT_EQ(item.message, "model.json:3:35: unknown key \"colour\" in a block");
}

TEST_F(ModelFile, AnUnknownKeyNamesTheNearestKnownOne) {
  // Two ways to miss a key: two letters swapped, and a wrong capital. The second shows that keys
  // are matched by case, as "Name" is unknown although "name" is allowed. Both positions are those
  // of the key and not of its value.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"format": "vantor-model", "version": "1.0", "name": "m", "blokcs": []})",
       "model.json:1:59: unknown key \"blokcs\" in the model file (did you mean \"blocks\"?)"},
      {R"({"format": "vantor-model", "version": "1.0", "name": "m",
  "blocks": [{"type": "Gain", "Name": "G"}]})",
       "model.json:2:31: unknown key \"Name\" in a block (did you mean \"name\"?)"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadError(c.text).message, c.message) << c.text;
}

TEST_F(ModelFile, ColumnsCountCharacters) {
  // The value of "port" is the 45th character of its line. The ü and the ß take two bytes each in
  // UTF-8, so a count of bytes would give 47. Only the first 17 characters are compared, which is
  // the length of "model.json:3:45: ".
  const auto item = loadError(modelWith(R"(  {"type": "Gain", "name": "Grüße", "port": 1})"));
  EXPECT_EQ(item.message.substr(0, 17), "model.json:3:45: ") << item.message;
}

// An object of twenty keys k0 ... k19, then `last`: more keys than are compared one by one.
std::string manyKeysThen(const std::string& last) {
  std::string text = "{";
  // The twenty keys all differ, so a repeat can come only from `last`, as with "k3". Each ends in
  // a comma, so `last` must hold a member. None of them is a known key either, yet the table below
  // expects DuplicateKey: repeats are found before unknown keys are reported.
  for (int i = 0; i < 20; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
  return text + last + "}";
}

// One bad text with what its error must be. `what` only labels a failing case, and `text` is a
// std::string because one case holds a NUL byte, at which a plain character pointer would end.
struct ErrorCase {
  const char* what;
  std::string text;  // '@' marks where the message must point; it is removed before loading
  const char* id;
};

// The text without its '@' and "line:column" of the '@'.
std::pair<std::string, std::string> withoutMarker(const std::string& text) {
  // Needs a '@' in the text, and takes out the first one only. For a 25-character first line
  // followed by "\n  @", the '@' has index 28 and its line starts at 26, which gives "2:3".
  const std::size_t at = text.find('@');
  const std::string before = text.substr(0, at);
  const std::size_t lineStart = before.rfind('\n') + 1;
  const auto line = std::ranges::count(before, '\n') + 1;
  return {before + text.substr(at + 1),
          std::to_string(line) + ":" + std::to_string(at - lineStart + 1)};
}

TEST_F(ModelFile, ErrorsPointAtTheirCause) {
  // The id tells at which step a text fails. For a port, the text "1" and the fraction 1.5 are a
  // WrongType, 4294967296 is an integer that is out of range and so a BadValue, and 0 is read well
  // but refused as InvalidContent by the rules for blocks. The nesting pair holds the limit from
  // both sides: the 513th bracket is TooDeep, while 512 pass and fail only because the root is no
  // object. A new case needs one '@' where its message must point.
  const ErrorCase cases[] = {
      {"syntax: missing comma", "{\"format\": \"vantor-model\"\n  @\"version\": \"1.0\"}",
       "vantor:modelfile:SyntaxError"},
      {"syntax: cut off", "{\"format\": \"vantor-model\",\n@", "vantor:modelfile:SyntaxError"},
      {"syntax: empty", "@", "vantor:modelfile:SyntaxError"},
      {"syntax: two commas", "[1,@,2]", "vantor:modelfile:SyntaxError"},
      {"syntax: no value", "{\"a\":@}", "vantor:modelfile:SyntaxError"},
      {"syntax: trailing text", "{} @x", "vantor:modelfile:SyntaxError"},
      {"syntax: bad literal", "{\"format\": @tru}", "vantor:modelfile:SyntaxError"},
      {"syntax: a NUL byte ends no text", std::string("{}@") + '\0' + "{\"a\": 1}",
       "vantor:modelfile:SyntaxError"},
      {"syntax: number out of range", "{\"format\": @1e400}", "vantor:modelfile:SyntaxError"},
      {"syntax: number too small", "{\"format\": @-1e-400}", "vantor:modelfile:SyntaxError"},
      {"syntax: lone surrogate", "{\"format\": @\"\\ud800\"}", "vantor:modelfile:SyntaxError"},
      {"syntax: control character in a text", "{\"format\": @\"a\x01\"}",
       "vantor:modelfile:SyntaxError"},
      {"invalid UTF-8 in a text", modelWith("  {\"type\": \"Gain\", \"name\": @\"G\xC3(\"}"),
       "vantor:modelfile:SyntaxError"},
      {"root is no object", "\n  @[1, 2]", "vantor:modelfile:WrongType"},
      {"duplicate key", modelWith(R"(  {"type": "Gain", "name": "G", @"name": "H"})"),
       "vantor:modelfile:DuplicateKey"},
      {"duplicate key among many", manyKeysThen("@\"k3\": 0"), "vantor:modelfile:DuplicateKey"},
      {"nesting too deep", std::string(512, '[') + "@[" + std::string(513, ']'),
       "vantor:modelfile:TooDeep"},
      {"nesting at the limit", "@" + std::string(512, '[') + std::string(512, ']'),
       "vantor:modelfile:WrongType"},
      {"unknown top-level key", modelWith("", "\n @\"colour\": [],"),
       "vantor:modelfile:UnknownKey"},
      {"missing name", "@{\"format\": \"vantor-model\",\n \"version\": \"1.0\"}",
       "vantor:modelfile:MissingKey"},
      {"block without type", modelWith(R"(  @{"name": "G"})"), "vantor:modelfile:MissingKey"},
      {"not a model file", R"({"format": @"other", "version": "1.0", "name": "m"})",
       "vantor:modelfile:NotAModelFile"},
      {"unsupported version", R"({"format": "vantor-model", "version": @"2.0", "name": "m"})",
       "vantor:modelfile:UnsupportedVersion"},
      {"model name no identifier", R"({"format": "vantor-model", "version": "1.0", "name": @"1m"})",
       "vantor:modelfile:BadValue"},
      {"bad host version", modelWith("", R"( "hostVersion": @"7..1",)"),
       "vantor:modelfile:BadValue"},
      {"port as text", modelWith(R"(  {"type": "Inport", "name": "I", "port": @"1"})"),
       "vantor:modelfile:WrongType"},
      {"port as fraction", modelWith(R"(  {"type": "Inport", "name": "I", "port": @1.5})"),
       "vantor:modelfile:WrongType"},
      {"port out of range", modelWith(R"(  {"type": "Inport", "name": "I", "port": @4294967296})"),
       "vantor:modelfile:BadValue"},
      {"port zero", modelWith(R"(  {"type": "Inport", "name": "I", "port": @0})"),
       "vantor:modelfile:InvalidContent"},
      {"port on a gain", modelWith(R"(  {"type": "Gain", "name": "G", "port": @2})"),
       "vantor:modelfile:InvalidContent"},
      {"composite port on a gain",
       modelWith(R"(  {"type": "Gain", "name": "G", "compositePort": @"Bus"})"),
       "vantor:modelfile:InvalidContent"},
      {"model file with a NUL",
       modelWith(R"(  {"type": "ModelReference", "name": "R", "modelFile": @"a.json\u0000b"})"),
       "vantor:modelfile:InvalidContent"},
      {"element without a composite port",
       modelWith(R"(  {"type": "Inport", "name": "I", "port": 1, "element": @"a"})"),
       "vantor:modelfile:InvalidContent"},
      {"unknown block type", modelWith(R"(  {"type": @"Scope", "name": "S"})"),
       "vantor:modelfile:UnknownBlockType"},
      {"flag of the wrong type",
       modelWith(R"(  {"type": "Inport", "name": "I", "port": 1, "outputFunctionCall": @1})"),
       "vantor:modelfile:WrongType"},
      {"sample time of three",
       modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": @[1, 0, 0]})"),
       "vantor:modelfile:BadValue"},
      {"sample time offset too large",
       modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": @[0.1, 0.2]})"),
       "vantor:modelfile:InvalidContent"},
      {"sample time of texts",
       modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": [@"a", 0]})"),
       "vantor:modelfile:WrongType"},
      {"duplicate block names",
       modelWith("  {\"type\": \"Gain\", \"name\": \"G\"},\n  {\"type\": \"Constant\", \"name\": "
                 "@\"G\"}"),
       "vantor:modelfile:InvalidContent"},
      {"duplicate SIDs",
       modelWith("  {\"type\": \"Gain\", \"name\": \"A\", \"sid\": \"4\"},\n"
                 "  {\"type\": \"Gain\", \"name\": \"B\", \"sid\": @\"4\"}"),
       "vantor:modelfile:InvalidContent"},
      {"DDS topic on a gain", modelWith(R"(  {"type": "Gain", "name": "G", "ddsTopic": @"T"})"),
       "vantor:modelfile:InvalidContent"},
      {"DDS profile on a subsystem",
       modelWith(R"(  {"type": "SubSystem", "name": "S", "ddsProfile": @"P"})"),
       "vantor:modelfile:InvalidContent"},
      {"library reference on an inport",
       modelWith(R"(  {"type": "Inport", "name": "I", "port": 1, "libraryReference": @"l/I"})"),
       "vantor:modelfile:InvalidContent"},
      {"DDS topic as a number",
       modelWith(R"(  {"type": "Outport", "name": "O", "port": 1, "ddsTopic": @5})"),
       "vantor:modelfile:WrongType"},
      {"children of a gain",
       modelWith(R"(  {"type": "Gain", "name": "G", "blocks": [@{"type": "Gain", "name": "H"}]})"),
       "vantor:modelfile:InvalidContent"},
      {"blocks not a list",
       R"({"format": "vantor-model", "version": "1.0", "name": "m", "blocks": @{}})",
       "vantor:modelfile:WrongType"},
      {"block is no object", modelWith("  @\"Gain\""), "vantor:modelfile:WrongType"},
      {"unknown setting", modelWith("", "\n \"settings\": {@\"Colour\": \"red\"},"),
       "vantor:modelfile:InvalidContent"},
      {"setting of the wrong kind", modelWith("", "\n \"settings\": {\"TargetLang\": @true},"),
       "vantor:modelfile:InvalidContent"},
      {"setting of no kind", modelWith("", "\n \"settings\": {\"TargetLang\": @null},"),
       "vantor:modelfile:WrongType"},
      {"unknown feature", modelWith("", "\n \"features\": {@\"NoSuchSwitch\": 1},"),
       "vantor:modelfile:UnknownFeature"},
      {"negative feature level",
       modelWith("", "\n \"features\": {\"TimingServicesInCodeGen\": @-1},"),
       "vantor:modelfile:BadValue"},
      {"sample time of no kind",
       modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": @"sometimes"})"),
       "vantor:modelfile:BadChoice"},
      {"unknown function visibility",
       modelWith(R"(  {"type": "SubSystem", "name": "S", "isVantorFunction": true,
    "functionName": "f", "functionVisibility": @"public"})"),
       "vantor:modelfile:BadChoice"},
      {"visibility of no function block",
       modelWith(R"(  {"type": "SubSystem", "name": "S", "functionVisibility": @"scoped"})"),
       "vantor:modelfile:InvalidContent"},
      {"do-not-check mark on a gain",
       modelWith(R"(  {"type": "Gain", "name": "G", "doNotCheck": @true})"),
       "vantor:modelfile:InvalidContent"},
      {"model argument mark on a port",
       modelWith(R"(  {"type": "Inport", "name": "I", "port": 1, "modelArgument": @true})"),
       "vantor:modelfile:InvalidContent"},
      {"model argument mark of no logical",
       modelWith(R"(  {"type": "Constant", "name": "K", "modelArgument": @1})"),
       "vantor:modelfile:WrongType"},
      {"model reference without a file", modelWith(R"(  @{"type": "ModelReference", "name": "R"})"),
       "vantor:modelfile:InvalidContent"},
      {"referenced file missing",
       modelWith(
           R"(  {"type": "ModelReference", "name": "R", "modelFile": @"no-such.model.json"})"),
       "vantor:modelfile:MissingModelFile"},
      {"a gain in a chart",
       modelWith(R"(  {"type": "Chart", "name": "C", "blocks": [@{"type": "Gain", "name": "G"}]})"),
       "vantor:modelfile:InvalidContent"},
      {"reset event twice", modelWith("", "\n \"resetEvents\": [\"A\", @\"A\"],"),
       "vantor:modelfile:InvalidContent"},
      {"reset event of no identifier", modelWith("", "\n \"resetEvents\": [@\"a-b\"],"),
       "vantor:modelfile:InvalidContent"},
      {"partition twice", modelWith("", R"( "partitions": [{"name": "P", "sampleTime": 0.1},
   {"name": @"P", "sampleTime": 0.2}],)"),
       "vantor:modelfile:InvalidContent"},
      {"continuous partition",
       modelWith("", R"( "partitions": [@{"name": "P", "sampleTime": "continuous"}],)"),
       "vantor:modelfile:InvalidContent"},
      {"partition without a sample time", modelWith("", R"( "partitions": [@{"name": "P"}],)"),
       "vantor:modelfile:MissingKey"},
      {"task identifier of no rate",
       modelWith("", R"( "taskIdentifiers": {@"sometimes": 1073741824},)"),
       "vantor:modelfile:BadValue"},
      {"task identifier that could be a TID",
       modelWith("", R"( "taskIdentifiers": {"continuous": @5},)"),
       "vantor:modelfile:InvalidContent"},
      {"task identifier twice",
       modelWith("",
                 R"( "taskIdentifiers": {"continuous": 1073741824, "triggered": @1073741824},)"),
       "vantor:modelfile:InvalidContent"},
      {"empty external model translation", modelWith("", R"( "externalModelTranslation": @"",)"),
       "vantor:modelfile:BadValue"},
      {"fixed step of no number", modelWith("", R"( "settings": {"FixedStep": @"fast"},)"),
       "vantor:modelfile:InvalidContent"},
  };
  // The prefix "model.json:line:column:" has no space in it, so cutting the message at its first
  // space leaves just the position. The checks do not end the loop, and `what` says which case
  // failed.
  for (const auto& [what, marked, id] : cases) {
    const auto [text, position] = withoutMarker(marked);
    const auto item = loadError(text);
    EXPECT_EQ(item.id(), id) << what << ": " << item.message;
    EXPECT_EQ(item.message.substr(0, item.message.find(' ')), "model.json:" + position + ":")
        << what << ": " << item.message;
  }
}

TEST_F(ModelFile, MessagesSayWhatIsWrong) {
  // Whole messages are compared here, where ErrorsPointAtTheirCause looks only at the id and the
  // position. Each text has one mistake, and the column is that of the value at fault: in the
  // first, "port" starts at column 35 and its value at 43. A missing key has no place of its own,
  // so the message points at the start of the object that lacks it.
  const std::pair<std::string, std::string> cases[] = {
      {modelWith(R"(  {"type": "Inport", "name": "I", "port": "1"})"),
       "model.json:3:43: \"port\" must be an integer, not a text"},
      {modelWith(R"(  {"type": "Inport", "name": "I", "port": 0})"),
       "model.json:3:43: Block \"I\" has the port number 0; port numbers start at 1."},
      {modelWith(R"(  {"type": "Gain", "name": "G", "outputFunctionCall": true})"),
       "model.json:3:55: Block \"G\" cannot have \"outputFunctionCall\": a Gain block has no "
       "such attribute."},
      {R"({"format": "vantor-model", "version": "1.0"})",
       "model.json:1:1: the model file has no \"name\""},
      {modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": "often"})"),
       "model.json:3:47: bad value \"often\" of \"sampleTime\"; allowed: a period, [period, "
       "offset], \"inherited\", \"continuous\", \"constant\", \"triggered\""},
      {modelWith(R"(  {"type": "SubSystem", "name": "S", "isVantorFunction": true,
    "functionName": "f", "functionVisibility": "public"})"),
       "model.json:4:48: bad value \"public\" of \"functionVisibility\"; allowed: \"scoped\", "
       "\"global\", \"exported\""},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(loadError(text).message, message);
}

TEST_F(ModelFile, FailedLoadLeavesFeatureLevelsAlone) {
  // The features stand before the blocks in this text, and the error, an Inport without a port,
  // lies in the blocks. The level must still be 0 afterwards, so a load may not leave a level
  // behind when a later part fails.
  const auto item = loadError(modelWith(R"(  {"type": "Inport", "name": "I"})",
                                        R"( "features": {"TimingServicesInCodeGen": 1},)"));
  EXPECT_EQ(item.id(), "vantor:modelfile:InvalidContent");
  EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 0);

  // The same member in a text that loads does set the level, which shows that the 0 above comes
  // from the failed load and not from a feature the reader passes over.
  vn::loadModelText(modelWith("", R"( "features": {"TimingServicesInCodeGen": 1},)"), "ok.json");
  EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 1);
}

// One block read alone, as an edit takes it: the keys of a block in a file, with their errors.
TEST_F(ModelFile, ABlockAloneReadsAsInAFile) {
  // No model is involved: the result is a bare VNBlockSpec. The second argument takes the place of
  // the file name in messages, which is why the errors below begin with "edit:".
  const VNBlockSpec spec = vn::readBlockSpec(
      R"({"type": "Inport", "name": "Go", "port": 2, "outputFunctionCall": true})", "edit");
  EXPECT_EQ(spec.type, VN_BLOCK_INPORT);
  EXPECT_EQ(spec.name, u"Go");
  EXPECT_EQ(spec.portNumber, 2);
  EXPECT_TRUE(spec.outputFunctionCall);

  // The first case shows that "blocks" is refused even when its list is empty, and that the
  // message points at the key, column 31. The others share their causes with blocks in a file: no
  // name, an unknown type, and a value that is no object.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"type": "Gain", "name": "G", "blocks": []})",
       "edit:1:31: bad value of \"blocks\": a block given alone holds none"},
      {R"({"type": "Gain"})", "edit:1:1: a block has no \"name\""},
      {R"({"type": "Wheel", "name": "W"})", "edit:1:10: unknown block type \"Wheel\""},
      {R"([1])", "edit:1:1: a block must be an object, not an array"},
  };
  for (const auto& c : cases) {
    try {
      vn::readBlockSpec(c.text, "edit");
      ADD_FAILURE() << "read " << c.text;
    } catch (const vn::IException& e) {
      // rfind with position 0 looks only at the start of the message, so this is a test for a
      // prefix. The message may go on after the expected words.
      EXPECT_EQ(e.diagnostic().front().message.rfind(c.message, 0), 0u)
          << e.diagnostic().front().message;
    }
  }
}

// The smallest numbers a double holds, and 0 written with any exponent, are in range.
TEST_F(ModelFile, NumbersAtTheFootOfTheRangeLoad) {
  // 5e-324 is the smallest positive double and must not be taken for an underflow. 0e-400 is
  // exactly zero whatever its exponent, so it loads, while -1e-400 in ErrorsPointAtTheirCause is
  // refused because it is not zero but no double can hold it.
  const auto model = vn::loadModelText(
      modelWith(R"(  {"type": "Gain", "name": "G", "sampleTime": [5e-324, 0e-400]})"), "m.json");
  EXPECT_EQ(model->blocks().front()->getSampleTime(),
            (VNSampleTime{std::numeric_limits<double>::denorm_min(), 0.0}));
}

// Subsystems nested as deep as the nesting limit lets a file have them.
TEST_F(ModelFile, BlocksNestedToTheLimitLoad) {
  // The root object and its "blocks" array take two levels, and each subsystem adds two more: 2 +
  // 2 * 255 = 512, exactly the limit. One more subsystem would make 514.
  constexpr int kDepth = 255;  // an object and an array per level, within 512
  std::string blocks;
  // The first loop opens an object and its array for each level, the second closes them in the
  // reverse order, so each subsystem is the only child of the one before it. The innermost one
  // keeps an empty list, which still counts as a level.
  for (int i = 0; i < kDepth; ++i) blocks += R"({"type": "SubSystem", "name": "S", "blocks": [)";
  for (int i = 0; i < kDepth; ++i) blocks += "]}";
  const std::string text =
      R"({"format": "vantor-model", "version": "1.0", "name": "m", "blocks": [)" + blocks + "]}";
  const auto model = vn::loadModelText(text, "deep.json");
  EXPECT_EQ(model->blockCount(), static_cast<std::size_t>(kDepth));
}

// A save writes blocks nested as deep as the reader reads them, and refuses one level more,
// leaving no file.
TEST_F(ModelFile, ASaveRefusesBlocksNestedDeeperThanTheReaderReads) {
  const testutil::ScratchDirectory scratch;
  // The order of the depths matters. The first pass leaves deep.json in the folder, and the second
  // saves under the same name, so the count at the end can tell whether the refused save added
  // anything.
  for (const int depth : {255, 256}) {
    VNRootBD model(u"m");
    VNBlockSpec subsystem;
    subsystem.type = VN_BLOCK_SUBSYSTEM;
    subsystem.name = u"S";
    VNBlock* inside = &model.addBlock(subsystem);
    // The first subsystem is already in the model, so the loop starts at 1 and adds depth - 1
    // more, each inside the last.
    for (int i = 1; i < depth; ++i) inside = &inside->addChild(subsystem);
    const std::string file = scratch.file("deep.json");
    // Each branch checks the depth that may reach it. If the save of 256 levels went through, the
    // check after it would fail; if 255 levels were refused on saving or on loading, the handler
    // would fail.
    try {
      vn::saveModelFile(model, file);
      EXPECT_EQ(depth, 255);
      EXPECT_EQ(vn::loadModelFile(file)->blockCount(), 255u);
    } catch (const vn::IException& e) {
      EXPECT_EQ(depth, 256);
      EXPECT_EQ(e.diagnostic().front().message,
                "Cannot save the model m: its blocks nest 256 levels deep, and a model file holds "
                "blocks nested at most 255 levels deep (objects and arrays within 512 levels); "
                "nothing was written.");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1)
          << "the file of 255 levels, no temporary file";
    }
  }
}

// The limit holds for a text, for a file before it is read and for a file a model references.
TEST_F(ModelFile, TextsAndFilesAboveTheSizeLimitAreRefused) {
  const testutil::ScratchDirectory scratch;
  std::string small = modelWith("");
  // The referenced model needs a name other than "m", which the top model has, because two files
  // with one model name in a hierarchy are refused. The new name is as long as the old one, so the
  // size stays the same.
  small.replace(small.find(R"("m")"), 3, R"("r")");
  const std::string top =
      modelWith(R"({"type": "ModelReference", "name": "R", "modelFile": "r.json"})");
  const auto topFile = scratch.write("top.json", top);
  // The padding alone is one byte over the limit set below. Spaces before the root object are
  // legal JSON, so the file is too large and otherwise valid, and it loads once the limit is back.
  scratch.write("r.json", std::string(top.size() + 1, ' ') + small);
  const std::uintmax_t kept = vn::maxModelFileSize();
  // The limit is exactly the size of the top text, so a text of that size still passes and one
  // more space is too much.
  vn::setMaxModelFileSize(top.size());
  // Turns a load into one comparable text: the id of its first diagnostic, or "loaded". Both
  // returns must have the same type for the lambda's return type to be deduced, hence the
  // std::string around the literal.
  const auto refusal = [](auto load) {
    try {
      load();
    } catch (const vn::IException& e) {
      return e.diagnostic().front().id();
    }
    return std::string("loaded");
  };
  EXPECT_EQ(refusal([&] { vn::loadModelText(top + " ", "model.json"); }),
            "vantor:modelfile:TooLarge");
  EXPECT_EQ(refusal([&] { vn::loadModelText(small, "model.json"); }), "loaded");
  // top.json is exactly at the limit and is read; the file it references is over it. The error is
  // then that of the reference, MissingModelFile, and not TooLarge, which is kept for the text or
  // file that was asked for.
  EXPECT_EQ(refusal([&] { vn::loadModelFile(topFile); }), "vantor:modelfile:MissingModelFile");
  // The limit is no part of a model or of one load, so it is put back here by hand. The load after
  // it succeeds with the same two files, which shows that their size was the only reason for the
  // refusal.
  vn::setMaxModelFileSize(kept);
  EXPECT_EQ(refusal([&] { vn::loadModelFile(topFile); }), "loaded");
}

// A file asked for directly gives CannotRead, while a file that is missing behind a model
// reference gives MissingModelFile at the position of the reference.
TEST_F(ModelFile, MissingFileIsNamed) {
  const auto missing = kData / "no-such.model.json";
  try {
    vn::loadModelFile(missing);
    FAIL() << "loaded a missing file";
  } catch (const vn::IException& e) {
    EXPECT_TRUE(e.diagnostic().has("vantor:modelfile:CannotRead"));
    EXPECT_NE(e.diagnostic().message().find(missing.string()), std::string::npos);
  }
}

}  // namespace

namespace {

using ModelFileWriting = ModelFile;

// Writing a model gives back a file that loads to the same model, key for key.
TEST_F(ModelFileWriting, EveryKeySurvivesSaveLoadSave) {
  const auto model = vn::loadModelFile(kData / "everything.model.json");
  // Comparing the second text with the first shows only that saving has settled: a key dropped by
  // the first save would be missing from both. The search for each key in the saved text closes
  // that gap.
  const std::string saved = vn::modelToText(*model);
  EXPECT_EQ(vn::modelToText(*vn::loadModelText(saved, "saved.json")), saved);
  for (const char* key :
       {"\"ddsTopic\"", "\"ddsProfile\"", "\"libraryReference\"", "\"sampleTime\"",
        "\"outputFunctionCall\"", "\"isVantorFunction\"", "\"functionName\"", "\"modelArgument\""})
    EXPECT_NE(saved.find(key), std::string::npos) << key << " was not written";
}

// A file names each switch once: a level set twice in code is written once, where it came
// first, with the level set last, so that the file loads again.
TEST_F(ModelFileWriting, AFeatureSetTwiceIsWrittenOnce) {
  VNRootBD model(u"twice");
  model.setFeatureLevels({{"TimingServicesInCodeGen", 1},
                          {"BlockParameterConfiguration", 0},
                          {"TimingServicesInCodeGen", 2}});
  const std::string saved = vn::modelToText(model);
  EXPECT_NE(saved.find("\"features\": {\n    \"TimingServicesInCodeGen\": 2,\n"
                       "    \"BlockParameterConfiguration\": 0\n  }"),
            std::string::npos)
      << saved;
  // Three levels were set and two are left after loading. A name written twice would not load at
  // all, since the reader refuses a duplicate key.
  EXPECT_EQ(vn::loadModelText(saved, "twice.json")->getFeatureLevels().size(), 2u);
}

}  // namespace
