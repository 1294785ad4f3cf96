/*
 * Runs script functions by name through vnsvFEVAL and its non-throwing twin, and checks what
 * arrives in the outputs or as a diagnostic. Functions come from ScopedScriptFunction, which
 * undoes its registration at the end of its scope, or from registerScriptFunction, which needs a
 * matching unregister call. The registry outlives a single test, so a name left in it would be
 * seen by the tests that follow.
 */
#include "vantor/script.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.hpp"

namespace {

using vantor_test::raisedId;

// Gives `count` outputs: 1, 2, ...
vn::ScriptFunction givesOutputs(int count) {
  // The count is captured by value because the closure outlives this call. The number of outputs
  // asked for is ignored, which lets a test ask for fewer or more than it gets.
  return [count](int, const std::vector<qvArray>&) {
    std::vector<qvArray> outputs;
    for (int i = 1; i <= count; ++i) outputs.push_back(qvArray::scalar(i));
    return outputs;
  };
}

TEST(ScriptFunctions, TheHostsFunctionsAreThereFromTheStart) {
  EXPECT_NE(vn::findScriptFunction("notify"), nullptr);
  EXPECT_EQ(vn::findScriptFunction("test.noSuchFunction"), nullptr);
}

TEST(ScriptFunctions, OutputsAreCutToTheNumberAsked) {
  vn::ScopedScriptFunction three("test.three", givesOutputs(3));
  std::vector<qvArray> outputs(5);
  // The vector starts with five elements and the function gives three, yet exactly the two asked
  // for remain.
  vnsvFEVAL("test.three", 2, outputs, {});
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1].toDouble(), 2.0);
  vnsvFEVAL("test.three", 0, outputs, {});
  EXPECT_TRUE(outputs.empty());
}

TEST(ScriptFunctions, InputsAndTheNumberOfOutputsReachTheFunction) {
  vn::ScopedScriptFunction echo("test.echo", [](int nargout, const std::vector<qvArray>& args) {
    // Reading with at() turns a missing input into an exception instead of undefined behaviour.
    return std::vector<qvArray>{qvArray::scalar(nargout), args.at(0)};
  });
  std::vector<qvArray> outputs;
  vnsvFEVAL("test.echo", 2, outputs, {qvArray::text("in")});
  EXPECT_EQ(outputs[0].toDouble(), 2.0);
  EXPECT_EQ(outputs[1].toUtf8(), "in");
}

TEST(ScriptFunctions, ErrorsAreRaisedOrReturned) {
  vn::ScopedScriptFunction one("test.one", givesOutputs(1));
  vn::ScopedScriptFunction failing(
      "test.failing", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        vnsvThrowIExceptionFromDiagnostic(
            vn::Diagnostic::create("vantor:qv", "UnknownField", {"F"}));
      });
  vn::ScopedScriptFunction foreign("test.foreign",
                                   [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
                                     // This exception is not one of the host's own, so the caller
                                     // sees it under the general internal identifier.
                                     throw std::runtime_error("boom");
                                   });
  struct Case {
    const char* function;
    int nlhs;
    const char* error;
  };
  const Case cases[] = {
      {"test.noSuchFunction", 0, "vantor:script:UndefinedFunction"},
      {"test.one", 2, "vantor:script:TooManyOutputs"},
      {"test.failing", 0, "vantor:qv:UnknownField"},
      {"test.foreign", 0, "vantor:internal:UnexpectedError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // The marker must survive both calls below: a failing call leaves the caller's outputs alone,
    // even when the function ran and gave too few, as test.one does with one output for two.
    std::vector<qvArray> outputs{qvArray::text("untouched")};
    EXPECT_EQ(raisedId([&] { vnsvFEVAL(c.function, c.nlhs, outputs, {}); }), c.error);
    const auto returned = vnsvFEVAL_NoThrow(c.function, c.nlhs, outputs, {});
    ASSERT_TRUE(returned.has_value());
    EXPECT_TRUE(returned->has(c.error));
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].toUtf8(), "untouched");
  }
  std::vector<qvArray> outputs;
  // On success the non-throwing form returns no diagnostic and fills the outputs as usual.
  EXPECT_FALSE(vnsvFEVAL_NoThrow("test.one", 1, outputs, {}).has_value());
  EXPECT_EQ(outputs.size(), 1u);
}

TEST(ScopedScriptFunction, ReplacesForItsScopeAndRestores) {
  const vn::ScriptFunction* builtIn = vn::findScriptFunction("notify");
  ASSERT_NE(builtIn, nullptr);
  std::vector<qvArray> outputs;
  {
    vn::ScopedScriptFunction replaced("notify", givesOutputs(1));
    vnsvFEVAL("notify", 1, outputs, {});
    EXPECT_EQ(outputs[0].toDouble(), 1.0);
    {
      vn::ScopedScriptFunction added("test.scoped", givesOutputs(1));
      EXPECT_NE(vn::findScriptFunction("test.scoped"), nullptr);
    }
    // Nothing had this name before the scope, so restoring means removing it.
    EXPECT_EQ(vn::findScriptFunction("test.scoped"), nullptr);
  }
  // The built-in notify is back: it checks its arguments.
  EXPECT_EQ(raisedId([&] { vnsvFEVAL("notify", 0, outputs, {}); }),
            "vantor:script:WrongArgumentCount");
}

TEST(ScriptFunctions, AFunctionMayReplaceItselfWhileItRuns) {
  vn::registerScriptFunction("test.selfReplacing", [](int, const std::vector<qvArray>&) {
    // This replaces the registry entry of the closure that is still running. The current call must
    // nevertheless finish and deliver its own "first"; only the next call reaches the replacement.
    vn::registerScriptFunction("test.selfReplacing", givesOutputs(2));
    return std::vector<qvArray>{qvArray::text("first")};
  });
  std::vector<qvArray> outputs;
  vnsvFEVAL("test.selfReplacing", 1, outputs, {});
  EXPECT_EQ(outputs[0].toUtf8(), "first");
  vnsvFEVAL("test.selfReplacing", 2, outputs, {});
  EXPECT_EQ(outputs[1].toDouble(), 2.0);
  vn::unregisterScriptFunction("test.selfReplacing");
  EXPECT_EQ(vn::findScriptFunction("test.selfReplacing"), nullptr);
}

}  // namespace
