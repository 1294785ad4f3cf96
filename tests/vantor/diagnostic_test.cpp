/*
 * Checks how diagnostics are rendered from a catalogue, joined, carried by exceptions and logged
 * as warnings. A diagnostic is a list of items: create() makes one item from catalogue, key and
 * arguments, and append() joins lists. An IException carries such a list, and
 * fromCurrentException() turns whatever is being handled back into one. Warnings go to a log that
 * outlives a single test, so the test that counts them empties it first.
 */
#include "vantor/diagnostic.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

using Args = std::vector<std::string>;

TEST(Diagnostic, RendersCatalogueTextWithArguments) {
  const auto d =
      vn::Diagnostic::create("vantor:model", "BadSettingValue", {"Solver", "text", "logical"});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d.front().catalog, "vantor:model");
  EXPECT_EQ(d.front().key, "BadSettingValue");
  EXPECT_EQ(d.front().id(), "vantor:model:BadSettingValue");
  EXPECT_EQ(d.message(), "The setting \"Solver\" takes a text value, not a logical value.");
  EXPECT_NE(vn::catalogText("vantor:model", "BadSettingValue"), nullptr);
}

TEST(Diagnostic, PlaceholderWithoutArgumentStaysAsWritten) {
  // The text has three placeholders, counted from 0, and gets two arguments, so {2} is left
  // standing.
  const auto d = vn::Diagnostic::create("vantor:internal", "AssertionFailed", {"a/b", "7"});
  EXPECT_EQ(d.message(), "Assertion failed in a/b at line 7: {2}");
}

// An unknown key is no error: the message falls back to the id, with the arguments in parentheses
// if there are any.
TEST(Diagnostic, UnknownKeyKeepsEverythingItWasGiven) {
  EXPECT_EQ(vn::catalogText("no:such", "Key"), nullptr);
  const auto withArgs = vn::Diagnostic::create("no:such", "Key", {"one", "two"});
  EXPECT_EQ(withArgs.front().catalog, "no:such");
  EXPECT_EQ(withArgs.message(), "no:such:Key (one, two)");
  EXPECT_EQ(vn::Diagnostic::create("no:such", "Key").message(), "no:such:Key");
}

TEST(Diagnostic, ItemsAppendAndJoin) {
  auto d = vn::Diagnostic::create("vantor:model", "UnknownSetting", {"A"});
  d.append(vn::Diagnostic::create("vantor:model", "UnknownSetting", {"B"}));
  // Appending an empty diagnostic adds no item, so the size stays 2 and the joined message gets no
  // trailing line break.
  d.append(vn::Diagnostic{});
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.message(), "\"A\" is not a model setting.\n\"B\" is not a model setting.");
  EXPECT_TRUE(d.has("vantor:model:UnknownSetting"));
  // has() compares whole ids; the catalogue part alone does not match.
  EXPECT_FALSE(d.has("vantor:model"));
  EXPECT_TRUE(vn::Diagnostic{}.empty());
}

// The conversion has to run inside the handler, since only there is an exception current. Catching
// everything lets the tests throw types that are not exceptions.
vn::Diagnostic diagnosticOf(const auto& raise) {
  try {
    raise();
  } catch (...) {
    return vn::Diagnostic::fromCurrentException();
  }
  // FAIL() returns without a value and so cannot be used in a function that returns one; this
  // records the failure and goes on.
  ADD_FAILURE() << "nothing raised";
  return {};
}

TEST(Diagnostic, FromCurrentException) {
  auto two = vn::Diagnostic::create("vantor:model", "UnknownSetting", {"A"});
  two.append(vn::Diagnostic::create("vantor:feature", "UnknownFeature", {"F"}));
  const auto kept = diagnosticOf([&] { throw vn::IException(two); });
  // Both items survive the trip through the exception, not only the first.
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.message(), two.message());

  EXPECT_TRUE(diagnosticOf([] { throw std::bad_alloc(); }).has("vantor:internal:OutOfMemory"));

  const auto unexpected = diagnosticOf([] { throw std::runtime_error("disk on fire"); });
  EXPECT_TRUE(unexpected.has("vantor:internal:UnexpectedError"));
  EXPECT_EQ(unexpected.message(), "Unexpected error: disk on fire");

  // An int has no what() to quote, so only the id is checked.
  EXPECT_TRUE(diagnosticOf([] { throw 42; }).has("vantor:internal:UnexpectedError"));
}

TEST(Diagnostic, ThrowCarriesTheDiagnostic) {
  const auto d = vn::Diagnostic::create("vantor:feature", "UnknownFeature", {"X"});
  try {
    vnsvThrowIExceptionFromDiagnostic(d);
  } catch (const vn::IException& e) {
    EXPECT_EQ(e.diagnostic().front().args, Args{"X"});
    EXPECT_STREQ(e.what(), "\"X\" is not a feature switch.");
    // Leaves before the FAIL() at the end, which is reached only if nothing was thrown.
    return;
  }
  FAIL() << "nothing thrown";
}

TEST(Diagnostic, AssertionFailureNamesPathAndLine) {
  try {
    gxlcg_assertion_failed("mapping/CppModelMapping", 1279, "Unsupported deployment type: Library");
  } catch (const vn::IException& e) {
    const auto& item = e.diagnostic().front();
    EXPECT_EQ(item.id(), "vantor:internal:AssertionFailed");
    // The line number arrives as an int and is kept as text, like every argument.
    EXPECT_EQ(item.args,
              (Args{"mapping/CppModelMapping", "1279", "Unsupported deployment type: Library"}));
    EXPECT_EQ(item.message,
              "Assertion failed in mapping/CppModelMapping at line 1279: Unsupported deployment "
              "type: Library");
    return;
  }
  FAIL() << "nothing thrown";
}

TEST(Diagnostic, WarningsAreLoggedInOrder) {
  vn::clearWarnings();
  vnsvReportAsWarning(vn::Diagnostic::create("vantor:model", "UnknownSetting", {"first"}));
  vnsvReportAsWarning(vn::Diagnostic::create("vantor:model", "UnknownSetting", {"second"}));
  ASSERT_EQ(vn::warnings().size(), 2u);
  EXPECT_EQ(vn::warnings()[0].front().args, Args{"first"});

  // Hands over the whole log in order and leaves it empty, unlike warnings(), which only looks.
  const auto taken = vn::takeWarnings();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[1].front().args, Args{"second"});
  EXPECT_TRUE(vn::warnings().empty());

  // Logs one more so that clearWarnings() has something to remove; the log was already empty at
  // this point.
  vnsvReportAsWarning(vn::Diagnostic::create("vantor:model", "UnknownSetting", {"third"}));
  vn::clearWarnings();
  EXPECT_TRUE(vn::warnings().empty());
}

}  // namespace
