// What the command line's help and printed forms say: --json wherever a command prints, help
// that names what it describes, names beside codes.
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

// Every command is one that prints what it finds, or one that only changes or writes: a command
// added later is put in one of the two.
const std::set<std::string> kPrinting = {"package",  "features",   "show",       "describe",
                                         "get",      "call",       "edit",       "compile",
                                         "checksum", "argspecs",   "validate",   "check",
                                         "status",   "legacy get", "operations", "generate"};
const std::set<std::string> kNotPrinting = {"set", "save", "sync", "run", "help", "serve"};

TEST(CliWording, EveryCommandThatPrintsTakesJson) {
  std::istringstream names(vantor("help --commands").out);
  for (std::string name; std::getline(names, name);) {
    if (name == "legacy") name = "legacy get";
    ASSERT_TRUE(kPrinting.contains(name) || kNotPrinting.contains(name))
        << name << " is new: does it print?";
    if (kPrinting.contains(name)) {
      EXPECT_NE(vantor(name + " --help").out.find("\n  --json "), std::string::npos) << name;
    }
  }
}

TEST(CliWording, HelpNamesWhatItDescribes) {
  const std::string compile = vantor("compile --help").out;
  EXPECT_NE(compile.find("--json                      Print the compiled form as JSON"),
            std::string::npos)
      << compile;
  EXPECT_EQ(compile.find("saved form"), std::string::npos) << compile;
  const std::string tool = vantor("--help").out;
  EXPECT_NE(tool.find("the installed plug-in folder ../lib/vantor/plugins"), std::string::npos)
      << tool;
  EXPECT_NE(tool.find("help                        Print the help of vantor or of one command"),
            std::string::npos)
      << tool;
}

TEST(CliWording, PrintedFormsNameTheirCodes) {
  const std::string compiled = vantor("compile " + example("functions.model.json")).out;
  EXPECT_NE(compiled.find("  scale  visibility 2 global  defined by functions/Stage/Scale"),
            std::string::npos)
      << compiled;
  EXPECT_NE(compiled.find("  log  visibility 0 undefined  called by 2"), std::string::npos)
      << compiled;
  const CliRun past = vantor("get " + kControllerModel + " 'Outports(5)'");
  EXPECT_NE(past.out.find("index 5 is past the end of the list, which holds 2 objects"),
            std::string::npos)
      << past.out;
}

}  // namespace
