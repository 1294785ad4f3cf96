/*
 * Checks how prototype texts such as "y = step(u)" are parsed, how the function name in them is
 * found and replaced, and how script functions answer questions about their arguments. The script
 * functions are called by name through vnsvFEVAL, the parser and the name matcher directly, and
 * the tests hold the answers against each other. The name matcher is looser than the parser, so a
 * text can have a name and still be a syntax error. The queries with a model match argument names
 * to root ports by their normalized names. Failures are caught as diagnostics and compared by id,
 * arguments or message.
 */
#include "vantor/prototype.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "test_support.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/script.hpp"

namespace {

using vantor_test::raised;
using vantor_test::raisedId;

// The name getter answers this when a text has no function name, and the setter takes it as a
// request to remove the name. The parser leaves its name field empty instead, so comparisons
// between the two have to translate.
constexpr const char* kMarker = "USE_DEFAULT_FROM_FUNCTION_CLASSES";

// Asks for one output. An error raised by the function passes through to the caller, and at(0)
// throws if the function returned nothing.
qvArray call(std::string_view function, const std::vector<qvArray>& inputs) {
  std::vector<qvArray> outputs;
  vnsvFEVAL(function, 1, outputs, inputs);
  return outputs.at(0);
}

std::string nameOf(const std::string& text) {
  return call("tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName",
              {qvArray::text(text)})
      .toUtf8();
}

std::string renamed(const std::string& text, const std::string& name) {
  return call("tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName",
              {qvArray::text(text), qvArray::text(name)})
      .toUtf8();
}

// An argument as "name|qualifier|category".
std::vector<std::string> argumentsOf(const vn::prototype::Prototype& parsed) {
  std::vector<std::string> shown;
  for (const auto& a : parsed.arguments)
    shown.push_back(a.name + "|" + a.qualifier + "|" + a.category);
  return shown;
}

// The name functions and the parser on one table: where the parser accepts a text, its name
// is the name function's; where it refuses, it names the column.
TEST(Prototypes, NameFunctionsAndParserAgree) {
  // The name and the error column are independent: "f(g(u))" has the name f for the getter, while
  // the parser refuses it at column 4, the inner parenthesis.
  struct Case {
    std::string text;
    std::string name;         // the getter's answer
    std::string errorColumn;  // "" when the parser accepts the text
    std::vector<std::string> arguments;
  };
  // Columns count from 1, so the six characters of "step(u" put the end of the text at column 7.
  // An output left of "=" is the first argument. In "f(const)" the word is read as a qualifier, so
  // the missing name is reported at the closing parenthesis, column 8. A line break between the
  // parentheses hides the name from the getter, whereas one after them does not; the parser
  // refuses both.
  const Case cases[] = {
      {"step(u, y)", "step", "", {"u|none|Value", "y|none|Value"}},
      {"out = step(in)", "step", "", {"out|none|Value", "in|none|Value"}},
      {"stepOut = step(u)", "step", "", {"stepOut|none|Value", "u|none|Value"}},
      {"$N_step(u)", "$N_step", "", {"u|none|Value"}},
      {"y = $R(u)", "$R", "", {"y|none|Value", "u|none|Value"}},
      {"f(const u, * p, & r, const * cp, const & cr, * const pc, const * const cpc)",
       "f",
       "",
       {"u|const|Value", "p|*|Pointer", "r|&|Reference", "cp|const *|Pointer",
        "cr|const &|Reference", "pc|* const|Pointer", "cpc|const * const|Pointer"}},
      {"y = (u)", kMarker, "", {"y|none|Value", "u|none|Value"}},
      {"()", kMarker, "", {}},
      {"  run ( a ,b )  ", "run", "", {"a|none|Value", "b|none|Value"}},
      {"\tf(\v)\f", "f", "", {}},
      {"f(\n)", kMarker, "3", {}},
      {"f(u)\r\n", "f", "5", {}},
      {"", kMarker, "1", {}},
      {"step", kMarker, "5", {}},
      {"step(u", kMarker, "7", {}},
      {"step u)", kMarker, "6", {}},
      {"f(g(u))", "f", "4", {}},
      {"f(u) extra", "f", "6", {}},
      {"f(u);", "f", "5", {}},
      {"void step(u)", "step", "6", {}},
      {"f(u,)", "f", "5", {}},
      {"f(const)", "f", "8", {}},
      {"const(u)", "const", "1", {}},
      {"$(u)", "$", "2", {}},
      {"y = $ f(u)", "f", "6", {}},
      {"f(1u)", "f", "3", {}},
      {"f(ü)", "f", "3", {}},
      {"ü = f(u)", "f", "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(nameOf(c.text), c.name);
    // An empty diagnostic means that the parser raised nothing. The text is parsed a second time
    // below because this call discards the result.
    const vn::Diagnostic error = raised([&] { vn::prototype::parse(c.text); });
    if (c.errorColumn.empty()) {
      ASSERT_TRUE(error.empty()) << error.message();
      const auto parsed = vn::prototype::parse(c.text);
      EXPECT_EQ(parsed.name.empty() ? kMarker : parsed.name, c.name);
      EXPECT_EQ(argumentsOf(parsed), c.arguments);
      // The script form reads back as it was parsed.
      const auto value = call("tessal.parser.Parser.doit", {qvArray::text(c.text)});
      EXPECT_EQ(argumentsOf(vn::prototype::fromScriptValue(value)), c.arguments);
    } else {
      ASSERT_FALSE(error.empty());
      EXPECT_EQ(error.front().id(), "tessaldictionary:mapping:PrototypeSyntaxError");
      // The third argument of the diagnostic carries the column as text.
      EXPECT_EQ(error.front().args.at(2), c.errorColumn) << error.message();
    }
  }
}

TEST(Prototypes, SyntaxErrorsSayWhatWasExpected) {
  EXPECT_EQ(raised([] { vn::prototype::parse("step(u"); }).message(),
            "Invalid prototype \"step(u\": expected \",\" or \")\", found the end of the text at "
            "column 7.");
  // The character is quoted whole although it takes two bytes in UTF-8.
  EXPECT_EQ(raised([] { vn::prototype::parse("f(ü)"); }).message(),
            "Invalid prototype \"f(ü)\": unexpected character \"ü\" at column 3.");
  // The byte C3 opens a two-byte sequence, and a parenthesis cannot continue it. The text is
  // therefore refused as bad UTF-8, with another id than a syntax error.
  EXPECT_EQ(raisedId([] { vn::prototype::parse("f(\xC3)"); }), "vantor:text:InvalidUTF8");
}

TEST(Prototypes, TheSetterReplacesTheNameWhereTheRuleFindsIt) {
  // The replacement touches the found name and nothing else: in "step(step)" the argument stays,
  // and in "stepOut = step(u)" so does the output. The marker and an empty name both remove the
  // name, and a text without one gets it inserted before the parenthesis. Trailing words that the
  // parser refuses do not stop the setter.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"stepOut = step(u)", "run", "stepOut = run(u)"},
      {"step(step)", "go", "go(step)"},
      {"void step(u)", "run", "void run(u)"},
      {"y = step(u)", kMarker, "y = (u)"},
      {"y = step(u)", "", "y = (u)"},
      {"y = (u)", "$N", "y = $N(u)"},
      {"f(u) trailing", "g", "g(u) trailing"},
  };
  for (const auto& [text, name, expected] : cases) {
    EXPECT_EQ(renamed(text, name), expected) << text << " <- " << name;
    // Reading the name back from the expected text shows that setter and getter agree on its
    // place. A removed name reads back as the marker.
    EXPECT_EQ(nameOf(expected), name.empty() ? kMarker : name);
  }
}

TEST(Prototypes, TheSetterRefusesWhatItCannotDo) {
  // Without both parentheses there is no match, so there is no place to put the new name.
  EXPECT_EQ(raisedId([] { renamed("step", "run"); }),
            "tessaldictionary:mapping:NoFunctionNameInPrototype");
  EXPECT_EQ(raisedId([] { renamed("step(", "run"); }),
            "tessaldictionary:mapping:NoFunctionNameInPrototype");
  // A new name must be a whole identifier with at most one "$" in front. A lone "$" is refused
  // here even though the getter can report it, as it does for "$(u)".
  for (const char* bad : {"a b", "1a", "f(", "$", "a$"})
    EXPECT_EQ(raisedId([&] { renamed("f(u)", bad); }),
              "tessaldictionary:mapping:InvalidFunctionName")
        << bad;
  // A trailing line break makes the name invalid too, so a check that stops at the end of the line
  // would not be enough.
  EXPECT_EQ(raisedId([] { renamed("f(u)", std::string("x", 1) + "\n"); }),
            "tessaldictionary:mapping:InvalidFunctionName");
  // The setter takes two inputs, and leaving out the name is reported as a wrong count, not as an
  // empty name that would remove the old one.
  EXPECT_EQ(raisedId([] {
              call("tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName",
                   {qvArray::text("f(u)")});
            }),
            "vantor:script:WrongArgumentCount");
}

// The rule's matcher against the regular expression itself, on every text of up to five
// characters over the characters that matter to it.
TEST(Prototypes, TheRuleIsTheRegularExpression) {
  // Group 1 is the optional output with its "=", and group 2 is the name, which may be empty. The
  // search may start anywhere: in "void step(u)" no match starts within "void", so it starts at
  // the blank and the name is at offset 5. The dot does not match a line break, so both
  // parentheses must be on one line.
  const std::regex rule(R"((\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*)", std::regex::ECMAScript);
  const std::string alphabet = " a$=()\n";
  std::vector<std::string> texts = {""};
  // Texts grow by length: begin to end covers those of the previous length, and each gets every
  // character of the alphabet appended. With seven characters this gives 1 + 7 + 49 + 343 + 2401 +
  // 16807 = 19608 texts. The loop uses indexes because push_back may move the storage.
  for (std::size_t begin = 0, length = 0; length < 5; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char c : alphabet) texts.push_back(texts[i] + c);
    begin = end;
  }
  for (const std::string& text : texts) {
    std::smatch match;
    const bool found = std::regex_search(text, match, rule) && match[2].matched;
    // An empty name still counts as found: for "()" the place has offset 0 and length 0, which is
    // where a new name would go. The assertion below has to stop the test on a mismatch, since
    // place is dereferenced after it.
    const auto place = vn::prototype::findFunctionName(text);
    ASSERT_EQ(place.has_value(), found) << "\"" << text << "\"";
    if (found) {
      EXPECT_EQ(place->offset, static_cast<std::size_t>(match.position(2))) << text;
      EXPECT_EQ(place->length, static_cast<std::size_t>(match.length(2))) << text;
    }
  }
}

TEST(Prototypes, LongPrototypesAreNoDanger) {
  std::string arguments;
  // The text reaches about 150000 characters, enough to exhaust the stack of a matcher that
  // recurses once per character.
  for (int i = 0; i < 50000; ++i) arguments += "a, ";
  const std::string text = "y = step(" + arguments + "b)";
  EXPECT_EQ(nameOf(text), "step");
  // There are 50000 arguments from the loop, then the final b, and the output y makes 50002.
  // Repeated names are accepted.
  EXPECT_EQ(vn::prototype::parse(text).arguments.size(), 50002u);
  // Nothing matches here. A matcher that started again at each blank and scanned the rest would
  // need about five billion steps, so this also guards the running time.
  EXPECT_EQ(nameOf(std::string(100000, ' ') + "x"), kMarker);
}

// Characters other than ASCII letters, digits and underscores are dropped, not replaced, so
// different names can become equal and a name can become empty. This is how the argument In1 finds
// the block "In 1".
TEST(Prototypes, NormalizedNamesKeepIdentifierCharacters) {
  EXPECT_EQ(vn::prototype::normalizedName("In 1"), "In1");
  EXPECT_EQ(vn::prototype::normalizedName("a_b-2.c"), "a_b2c");
  EXPECT_EQ(vn::prototype::normalizedName(" .-()"), "");
  EXPECT_EQ(vn::prototype::normalizedName("Grüße"), "Gre");
}

// A model with two inports (one named with a blank), an outport and a gain.
class StepFunctionQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names are chosen for the lookups: "In 1" is found as In1, the inport "Speed" and the
    // outport "Speed." both reduce to Speed, and K is a block but not a port.
    model = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0", "name": "m",
      "blocks": [
        {"type": "Inport", "name": "In 1", "port": 1},
        {"type": "Gain", "name": "K"},
        {"type": "Outport", "name": "Out1", "port": 1},
        {"type": "Inport", "name": "Speed", "port": 2},
        {"type": "Outport", "name": "Speed.", "port": 2}
      ]})",
                              "m.json");
  }

  // Asks one query of both families: on the parse result and on the text.
  std::pair<qvArray, qvArray> ask(const std::string& query, const std::string& prototype,
                                  std::vector<qvArray> rest, bool withModel) {
    // StepFunctionUtils takes the parse result and StepFunctionMapping the raw text; the other
    // inputs are the same. The order is the model handle if the query needs one, then the
    // prototype, then the rest.
    const qvArray parsed = call("tessal.parser.Parser.doit", {qvArray::text(prototype)});
    auto inputs = [&](qvArray form) {
      std::vector<qvArray> in;
      if (withModel) in.push_back(qvArray::scalar(model->getHandle()));
      in.push_back(std::move(form));
      in.insert(in.end(), rest.begin(), rest.end());
      return in;
    };
    return {call("tessal.mapping.internal.StepFunctionUtils." + query, inputs(parsed)),
            call("tessal.mapping.internal.StepFunctionMapping." + query,
                 inputs(qvArray::text(prototype)))};
  }

  std::unique_ptr<VNRootBD> model;
};

TEST_F(StepFunctionQueries, BothFamiliesAnswerAlike) {
  // The output comes first in the count, so index 1 is Out1, 2 is In1 and 3 is Speed.
  const std::string prototype = "Out1 = step(const * In1, & Speed)";
  struct Case {
    const char* query;
    int index;
    bool withModel;
    std::string text;  // expected text answer, or
    int number;        // expected number when text is empty
  };
  const Case cases[] = {
      {"getArgName", 1, false, "Out1", 0},
      {"getArgName", 3, false, "Speed", 0},
      {"getQualifier", 1, false, "none", 0},
      {"getQualifier", 2, false, "const *", 0},
      {"getQualifier", 3, false, "&", 0},
      {"getCategory", 2, false, "Pointer", 0},
      {"getCategory", 3, false, "Reference", 0},
      {"getCategory", 1, false, "Value", 0},
      {"getVNObjectType", 1, true, "Outport", 0},
      {"getVNObjectType", 2, true, "Inport", 0},
      // An inport and an outport reduce to "Speed": the inport wins.
      {"getVNObjectType", 3, true, "Inport", 0},
      {"getCppPortNum", 1, true, "", 1},
      {"getCppPortNum", 2, true, "", 1},
      {"getCppPortNum", 3, true, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " " + std::to_string(c.index));
    const auto [onParsed, onText] = ask(c.query, prototype, {qvArray::int32(c.index)}, c.withModel);
    if (!c.text.empty()) {
      EXPECT_EQ(onParsed.toUtf8(), c.text);
      EXPECT_EQ(onText.toUtf8(), c.text);
    } else {
      EXPECT_EQ(onParsed.type(), qvArray::Type::Int32);
      EXPECT_EQ(onParsed.toDouble(), c.number);
      EXPECT_EQ(onText.toDouble(), c.number);
    }
  }
  const auto [count, countOfText] = ask("getNumArgs", prototype, {}, false);
  EXPECT_EQ(count.type(), qvArray::Type::Int32);
  EXPECT_EQ(count.toDouble(), 3.0);
  EXPECT_EQ(countOfText.toDouble(), 3.0);
}

TEST_F(StepFunctionQueries, BadQuestionsAreDiagnostics) {
  const double handle = model->getHandle();
  const auto fails = [](const std::string& query, std::vector<qvArray> inputs) {
    return raisedId([&] { call("tessal.mapping.internal.StepFunctionMapping." + query, inputs); });
  };
  // K exists in the model but is a Gain, so it cannot stand for an argument.
  EXPECT_EQ(
      fails("getVNObjectType", {qvArray::scalar(handle), qvArray::text("f(K)"), qvArray::int32(1)}),
      "tessaldictionary:mapping:ArgumentNotAPort");
  EXPECT_EQ(fails("getArgName", {qvArray::text("f(u)"), qvArray::int32(2)}),
            "tessaldictionary:mapping:ArgumentNumberOutOfRange");
  // Zero, a fraction and a text are not argument numbers at all, which is a different error from
  // the valid number 2 above that exceeds the single argument.
  for (const qvArray& index : {qvArray::int32(0), qvArray::scalar(1.5), qvArray::text("1")})
    EXPECT_EQ(fails("getArgName", {qvArray::text("f(u)"), index}),
              "tessaldictionary:mapping:BadArgumentNumber");
  EXPECT_EQ(
      fails("getCppPortNum", {qvArray::scalar(-7), qvArray::text("f(In1)"), qvArray::int32(1)}),
      "tessaldictionary:mapping:NotAModel");
  EXPECT_EQ(fails("getNumArgs", {qvArray::text("f(u")}),
            "tessaldictionary:mapping:PrototypeSyntaxError");
  EXPECT_EQ(fails("getNumArgs", {qvArray::scalar(1)}), "vantor:qv:WrongType");
  // The functions on parse results do not parse a text handed to them; they refuse it.
  EXPECT_EQ(raisedId([] {
              call("tessal.mapping.internal.StepFunctionUtils.getNumArgs", {qvArray::text("f(u)")});
            }),
            "tessaldictionary:mapping:NotAParsedPrototype");
  EXPECT_EQ(raised([&] {
              call("tessal.mapping.internal.StepFunctionMapping.getVNObjectType",
                   {qvArray::scalar(handle), qvArray::text("f(K)"), qvArray::int32(1)});
            }).message(),
            "The argument \"K\" of the prototype \"f(K)\" names no root Inport or Outport of the "
            "model \"m\".");
}

// A query is answered for its own text whatever was asked before it, a syntax error included.
TEST_F(StepFunctionQueries, EachTextIsAnsweredForItself) {
  const auto argumentCount = [](const char* prototype) {
    return call("tessal.mapping.internal.StepFunctionMapping.getNumArgs",
                {qvArray::text(prototype)})
        .toDouble();
  };
  EXPECT_EQ(argumentCount("f(a, b)"), 2.0);
  EXPECT_EQ(argumentCount("f(a, b)"), 2.0);
  EXPECT_EQ(argumentCount("y = f(a, b)"), 3.0);
  // The failed text lies between two questions about the same good one, so an answer kept from
  // before must neither be given for the bad text nor be spoiled by it.
  EXPECT_EQ(raisedId([&] { argumentCount("f(a, b"); }),
            "tessaldictionary:mapping:PrototypeSyntaxError");
  EXPECT_EQ(argumentCount("y = f(a, b)"), 3.0);
  EXPECT_EQ(call("tessal.mapping.internal.StepFunctionMapping.getArgName",
                 {qvArray::text("g(c)"), qvArray::int32(1)})
                .toUtf8(),
            "c");
}

TEST_F(StepFunctionQueries, AnEmptyParseResultHasNoArguments) {
  // A 0-by-0 double array counts as a parse result without arguments and is not refused as an
  // unparsed value.
  const qvArray count =
      call("tessal.mapping.internal.StepFunctionUtils.getNumArgs", {qvArray::doubles(0, 0, {})});
  EXPECT_EQ(count.toDouble(), 0.0);
}

TEST_F(StepFunctionQueries, PortsFollowRenamesAndRemovals) {
  const auto portType = [&](const char* prototype) {
    return call("tessal.mapping.internal.StepFunctionMapping.getVNObjectType",
                {qvArray::scalar(model->getHandle()), qvArray::text(prototype), qvArray::int32(1)})
        .toUtf8();
  };
  EXPECT_EQ(portType("f(Speed)"), "Inport");
  // Block 3 is the inport "Speed". Once it is gone, the outport "Speed." is the remaining match
  // for the same argument, so the answer changes from Inport to Outport.
  model->removeBlock(vantor_test::blockAt(model->blocks(), 3));
  EXPECT_EQ(portType("f(Speed)"), "Outport");
  // Block 0 was "In 1". After the rename the lookup must find Gas and must no longer find In1, so
  // port names may not be remembered across changes to the model.
  vantor_test::blockAt(model->blocks(), 0).setName(u"Gas");
  EXPECT_EQ(portType("f(Gas)"), "Inport");
  EXPECT_EQ(raisedId([&] { portType("f(In1)"); }), "tessaldictionary:mapping:ArgumentNotAPort");
}

TEST(CompositePorts, BlocksReportTheirPortAndElement) {
  const auto model = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0", "name": "m",
    "blocks": [
      {"type": "Inport", "name": "In1", "port": 1},
      {"type": "Inport", "name": "a", "port": 2, "compositePort": "Bus", "element": "a"},
      {"type": "Inport", "name": "b", "port": 2, "compositePort": "Bus"}
    ]})",
                                       "m.json");
  // A plain port reports its block name as the port name. The last two blocks share port 2 and the
  // name Bus, and leaving out the element gives an empty element name, not an error.
  const auto blocks = model->allBlocks();
  EXPECT_FALSE(blocks[0]->isCompositePort());
  EXPECT_EQ(blocks[0]->getPortName(), u"In1");
  EXPECT_TRUE(blocks[1]->isCompositePort());
  EXPECT_EQ(blocks[1]->getPortName(), u"Bus");
  EXPECT_EQ(blocks[1]->getElementName(), u"a");
  EXPECT_EQ(blocks[2]->getElementName(), u"");
}

}  // namespace
