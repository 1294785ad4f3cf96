/*
 * Checks how the function name in a prototype text such as "y = f(u)" is read and replaced by the
 * native MappingUtils functions, by the host's script functions and by the prototype objects. One
 * table holds the native and script answers side by side, so a change to one rule alone shows up
 * as a disagreement. Later tests swap the renaming script for one that raises or answers with a
 * number, and check which text the prototype object is left with. The rest cover the model a step
 * prototype is bound to and the use of the class from scripts.
 */
#include <vantor/classsystem.hpp>
#include <vantor/script.hpp>

#include "Fixture.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/StepFunctionPrototype.hpp"

namespace codemapping_cpp::testing {
namespace {

const char* const kGetName = "tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName";
const char* const kSetName = "tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName";
// The script getter's answer for a text with parentheses but no name, such as "y = (u)"; the
// native function answers with an empty string there.
const std::string kMarker = "USE_DEFAULT_FROM_FUNCTION_CLASSES";

std::string hostName(const std::string& text) {
  std::vector<qvArray> out;
  vnsvFEVAL(kGetName, 1, out, {qvArray::text(text)});
  return out.at(0).toUtf8();
}

std::string hostRenamed(const std::string& text, const std::string& name) {
  std::vector<qvArray> out;
  vnsvFEVAL(kSetName, 1, out, {qvArray::text(text), qvArray::text(name)});
  return out.at(0).toUtf8();
}

using PrototypeTest = MappingFixture;

// The native name rule and the host's name functions on one table.
TEST_F(PrototypeTest, NativeAndHostNameFunctionsAgree) {
  struct Case {
    std::string text, name, renamedToRun;
  };
  const Case cases[] = {
      {"", "", ""},
      {"step", "", "step"},
      {"step(", "", "step("},
      {"step(u)", "step", "run(u)"},
      {"y = step(u)", "step", "y = run(u)"},
      // The name is replaced where the rule finds it, not where its text first occurs.
      {"stepOut = step(u)", "step", "stepOut = run(u)"},
      {"step(step)", "step", "run(step)"},
      {"$N(u)", "$N", "run(u)"},
      {"void step(u)", "step", "void run(u)"},
      {"y = (u)", "", "y = (u)"},
      {"f(g(u))", "f", "run(g(u))"},
      {"f(u) trailing", "f", "run(u) trailing"},
      {"  f  (u)  ", "f", "  run  (u)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MappingUtils::extractFunctionName(c.text), c.name);
    EXPECT_EQ(MappingUtils::updateFunctionName(c.text, "run"), c.renamedToRun);
    // The first three rows lack a parenthesis, so they pin down the native rule only and the host
    // is not asked.
    if (c.text.find('(') == std::string::npos || c.text.find(')') == std::string::npos) continue;
    EXPECT_EQ(hostName(c.text), c.name.empty() ? kMarker : c.name);
    if (!c.name.empty()) {
      EXPECT_EQ(hostRenamed(c.text, "run"), c.renamedToRun);
    }
  }
  // An empty new name is accepted: it cuts the old name out and keeps the text around it.
  EXPECT_EQ(MappingUtils::updateFunctionName("y = step(u)", ""), "y = (u)");
}

TEST_F(PrototypeTest, NormalizedNamesKeepLettersDigitsAndUnderscores) {
  // The last input is split into two literals because a hex escape takes in every hex digit after
  // it, and the "e" would become part of \x9F. Its non-ASCII letters vanish without a substitute.
  const std::pair<std::string, std::string> cases[] = {
      {"In 1", "In1"},
      {"a_b-2.c", "a_b2c"},
      {" .-()", ""},
      {"", ""},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gre"},
  };
  for (const auto& [name, normalized] : cases)
    EXPECT_EQ(MappingUtils::NormalizedName(name), normalized);
}

TEST_F(PrototypeTest, FunctionPrototypesHoldAndRenameTheirText) {
  FunctionPrototype prototype("y = f(u)");
  EXPECT_FALSE(prototype.empty());
  EXPECT_TRUE(prototype.isEqual(FunctionPrototype("y = f(u)")));
  // Equality compares the text itself, so spacing alone makes two prototypes differ.
  EXPECT_FALSE(prototype.isEqual(FunctionPrototype("y = f( u )")));
  EXPECT_EQ(prototype.getCodeFunctionName(), "f");
  prototype.setCodeFunctionName("g");
  EXPECT_EQ(prototype.getPrototype(), "y = g(u)");
  EXPECT_EQ(FunctionPrototype("y = (u)").getCodeFunctionName(), kMarker);

  // The caller owns what Copy returns, hence the unique_ptr.
  const std::unique_ptr<FunctionPrototype> copy(prototype.Copy());
  EXPECT_NE(copy.get(), &prototype);
  EXPECT_EQ(copy->getPrototype(), "y = g(u)");
}

TEST_F(PrototypeTest, ScriptFailuresLeaveThePrototypeAsItWas) {
  FunctionPrototype prototype("y = f(u)");
  EXPECT_THROW(prototype.setCodeFunctionName("not a name"), vn::IException);
  {
    // The replacement lasts only for this block; the check after it covers both the refused name
    // and the raised error.
    vn::ScopedScriptFunction broken(
        kSetName, [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
          vnsvThrowIExceptionFromDiagnostic(
              vn::Diagnostic::create("vantor:script", "UndefinedFunction", {"x"}));
        });
    EXPECT_THROW(prototype.setCodeFunctionName("g"), vn::IException);
  }
  EXPECT_EQ(prototype.getPrototype(), "y = f(u)");
  // A text that is not valid UTF-8 never reaches the script.
  prototype.setPrototype("f(\xC3)");
  EXPECT_THROW(prototype.getCodeFunctionName(), vn::IException);
  // A non-text answer empties the text.
  vn::ScopedScriptFunction number(kSetName, [](int, const std::vector<qvArray>&) {
    return std::vector<qvArray>{qvArray::scalar(1)};
  });
  prototype.setPrototype("y = f(u)");
  prototype.setCodeFunctionName("g");
  EXPECT_TRUE(prototype.empty());
}

TEST_F(PrototypeTest, StepPrototypesKeepTheirFirstModel) {
  VNRootBD other(u"other");
  StepFunctionPrototype prototype("step(In1)", model.get());
  // The model given at construction wins over this later call, while the default-constructed
  // prototype below takes the first model it is handed.
  prototype.setRootBd(&other);
  EXPECT_EQ(prototype.getRootBd(), model.get());
  EXPECT_EQ(prototype.getCodeFunctionName(), "step");
  StepFunctionPrototype unbound;
  EXPECT_TRUE(unbound.empty());
  unbound.setRootBd(&other);
  EXPECT_EQ(unbound.getRootBd(), &other);
}

TEST_F(PrototypeTest, ScriptsUseTheFunctionPrototypeClass) {
  const qvArray made = vn::mi::construct("Vantor.CppModelMapping.FunctionPrototype");
  vn::mi::setProperty(made, "Prototype", qvArray::text("y = f(u)"));
  EXPECT_EQ(vn::mi::callMethod("getCodeFunctionName", {made}).at(0).toUtf8(), "f");
  // The object goes in as the first argument and is changed in place, so the new name is read back
  // through the same value.
  vn::mi::callMethod("setCodeFunctionName", {made, qvArray::text("h")});
  EXPECT_EQ(vn::mi::getProperty(made, "Prototype").toUtf8(), "y = h(u)");
  EXPECT_TRUE(FunctionPrototype::getObexClass().derivesFrom("pelmo.mixin.Heterogeneous"));
}

}  // namespace
}  // namespace codemapping_cpp::testing
