// The documentation the command line makes from its commands: a manual page per command that
// renders without a warning, and a bash completion that completes commands and options.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

// Checks the built manual pages and bash completion under MANUAL_DIR against what the executable
// prints now, then runs them through the real groff, man and bash. The command names come from the
// executable itself, one a line, so a new command is covered without an edit here. The built files
// are only read; the scratch folder holds the model that file completion has to find.
std::vector<std::string> commandNames() {
  std::istringstream lines(vantor("help --commands").out);
  std::vector<std::string> names;
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  return names;
}

class CliManual : public CliFolder {};

TEST_F(CliManual, EveryCommandHasAManualPageThatRendersWithoutAWarning) {
  const std::vector<std::string> names = commandNames();
  // A failed or empty listing would let the loops below pass without looking at a page.
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    const std::string built = std::string(MANUAL_DIR) + "/man/man1/vantor-" + name + ".1";
    EXPECT_EQ(readFile(built), vantor("help --man " + name).out) << name;
    // -z formats without printing the page, so whatever is left in the output is a warning.
    const CliRun warnings = runShell("groff -man -Tutf8 -ww -z " + quoted(built) + " 2>&1");
    EXPECT_EQ(warnings.exitCode, 0) << name;
    EXPECT_EQ(warnings.out, "") << name;
    const CliRun shown = runShell("man -P cat -l " + quoted(built) + " 2>&1");
    EXPECT_EQ(shown.exitCode, 0) << name << "\n" << shown.out;
    for (const std::string& part : {"vantor-" + name, std::string("SYNOPSIS"),
                                    std::string("EXAMPLE"), std::string("GLOBAL OPTIONS")})
      EXPECT_NE(shown.out.find(part), std::string::npos) << name << ": " << part;
  }
  const std::string tool = readFile(std::string(MANUAL_DIR) + "/man/man1/vantor.1");
  for (const std::string& name : names)
    EXPECT_NE(tool.find("\\fBvantor\\-" + name + "\\fR(1)"), std::string::npos) << name;
}

TEST_F(CliManual, BashCompletesCommandsOptionsAndFiles) {
  const std::string script = std::string(MANUAL_DIR) + "/bash-completion/completions/vantor";
  EXPECT_EQ(readFile(script), vantor("help --bash-completion").out);
  write("model.json", "{}");
  // Sets what bash hands a completion function: the words typed and the index of the last one.
  // "vantor sy" is two words, so COMP_CWORD is 1.
  const auto complete = [&](const std::string& words) {
    const std::string code = "source " + quoted(script) + "; COMP_WORDS=(" + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vantor; printf '%s\\n' "
                             "\"${COMPREPLY[@]}\"";
    return runShell("cd " + quoted(file(".")) + " && bash -c " + quoted(code) + " 2>&1").out;
  };
  EXPECT_EQ(complete("vantor sy"), "sync\n");
  // lib.so is the value of --plugin and must not be taken for the command.
  EXPECT_EQ(complete("vantor --plugin lib.so --quiet che"), "checksum\ncheck\n");
  EXPECT_EQ(complete("vantor show model.json --js"), "--json\n");
  EXPECT_EQ(complete("vantor show --ma"), "--max-file-size\n");
  EXPECT_EQ(complete("vantor edit model.json remove"), "remove-block\n");
  EXPECT_EQ(complete("vantor show mod"), "model.json\n");
}

}  // namespace
