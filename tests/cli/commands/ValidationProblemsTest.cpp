// What `vantor validate` and the Python module's validate make of the plug-in's answer. The
// plug-in is loaded as the command line loads it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/model.hpp>
#include <vantor/script.hpp>
#include <vantor/validation.hpp>

#include "PluginLoader.hpp"
#include "Session.hpp"
#include "ValidateCommand.hpp"

namespace {

constexpr const char* kFailed = "raised Vantor:Engine:GXLCGCPPClassGenValidateError";

// A failed validation that names no problem still fails: it never reads as a clean mapping.
TEST(ValidationProblems, EachLineOfAFailedAnswerIsAProblemAndAFailureWithoutOneIsRaised) {
  const struct {
    qvArray passed;
    std::string text;
    std::vector<std::string> problems;  // or the diagnostic raised
  } cases[] = {
      {qvArray::logical(true), "", {}},
      {qvArray::logical(false), "A: one\nB: two", {"A: one", "B: two"}},
      {qvArray::logical(false), "", {kFailed}},
      {qvArray::scalar(1), "", {kFailed}},
  };
  vantor_cli::loadPlugin(CODEMAPPING_PLUGIN_PATH);
  const KeptFeatureLevels kept;
  const auto model = vantor_cli::loadAtFileLevels(EXAMPLES_DIR "/controller.model.json");
  vantor_cli::cppMappingOf(*model);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const vn::ScopedScriptFunction validation(
        vn::validation::kRunCppValidation, [&c](int, const std::vector<qvArray>&) {
          return std::vector<qvArray>{c.passed, qvArray::text(c.text)};
        });
    std::vector<std::string> problems;
    try {
      problems = vantor_cli::validationProblems(*model, {});
    } catch (const vn::IException& error) {
      problems = {"raised " + error.diagnostic().front().id()};
    }
    EXPECT_EQ(problems, c.problems);
  }
}

}  // namespace
