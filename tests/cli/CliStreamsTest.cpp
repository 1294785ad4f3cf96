// Standard streams: a model from standard input, standard output that holds only the model
// "-o -" writes, notices of what was not written, progress on a terminal, and the size limit
// that holds for what is written as for what is read.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

class CliStreams : public CliFolder {};

bool isModelFile(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  return !json.is_discarded() && json.value("format", "") == "vantor-model";
}

TEST_F(CliStreams, AModelComesFromStandardInput) {
  const std::string ports = example("ports.model.json");
  const CliRun fromInput = vantorApart("show -", readFile(ports));
  ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, vantorApart("show " + quoted(ports)).out);

  const CliRun synced = vantorApart("sync - -o -", readFile(ports));
  ASSERT_EQ(synced.exitCode, 0) << synced.err;
  EXPECT_EQ(synced.out, vantorApart("sync " + quoted(ports) + " -o -").out);

  const CliRun broken = vantorApart("show -", "{\"format\": ");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.err.rfind("vantor: <stdin>:1:", 0), 0u) << broken.err;
}

// With "-o -", whatever else a command prints goes to standard error.
TEST_F(CliStreams, StandardOutputHoldsOnlyTheModelThatDashOWrites) {
  const struct {
    std::string arguments;
    const char* alsoPrinted;  // on standard error
  } cases[] = {
      {"call " + quoted(kControllerModel) + " allowedDeploymentTypes -o -", "Subcomponent"},
      {"compile " + quoted(example("rates.model.json")) + " -o -", "fundamental step"},
      {"--events set " + quoted(kControllerModel) + " DeploymentType Subcomponent -o -",
       "event DeploymentTypeUpdated"},
      {"edit --events " + quoted(example("basic.model.json")) + " remove-block basic/Out2 -o -",
       "notice unmapBlock"},
  };
  for (const auto& c : cases) {
    const CliRun run = vantorApart(c.arguments);
    ASSERT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.err;
    EXPECT_TRUE(isModelFile(run.out)) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.err.find(c.alsoPrinted), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

TEST_F(CliStreams, ACommandThatChangesTheModelSaysItWroteNothingWithoutDashO) {
  const std::string basic = quoted(example("basic.model.json"));
  const std::string legacy = quoted(example("legacy-args.model.json"));
  const char* notWritten = "vantor: not written (no -o)\n";
  for (const std::string& arguments :
       {"sync " + basic, "edit " + basic + " remove-block basic/Out2", "legacy clear " + legacy,
        "legacy delete " + legacy, "set " + basic + " DeploymentType Subcomponent"}) {
    const CliRun run = vantorApart(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.err;
    EXPECT_EQ(run.err, notWritten) << arguments;
    EXPECT_EQ(vantorApart("--quiet " + arguments).err, "") << arguments;
    EXPECT_EQ(vantorApart(arguments + " -o " + quoted(file("out.json"))).err, "") << arguments;
  }
  // Commands that only read say nothing of it.
  for (const std::string& arguments :
       {"show " + basic, "compile " + basic, "save " + basic + " -o -"})
    EXPECT_EQ(vantorApart(arguments).err, "") << arguments;
}

// What vantor writes, vantor reads under the same limit: a save over it is refused, and both
// refusals name the option that lifts it.
TEST_F(CliStreams, TheSizeLimitHoldsForWhatIsWrittenAsForWhatIsRead) {
  const std::string ports = example("ports.model.json");
  const std::string limit = std::to_string(std::filesystem::file_size(ports));
  const std::string out = file("synced.json");
  const CliRun refused =
      vantorApart("--max-file-size " + limit + " sync " + quoted(ports) + " -o " + quoted(out));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Cannot write " + out + ": it would hold "), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("\nGive --max-file-size BYTES to read and write larger model "
                             "files.\n"),
            std::string::npos)
      << refused.err;
  for (const auto& entry : std::filesystem::directory_iterator(file(".")))
    EXPECT_EQ(entry.path().filename().string().find("synced"), std::string::npos)
        << "no file and no temporary file is left: " << entry.path();
  EXPECT_EQ(vantorApart("--max-file-size " + limit + " sync " + quoted(ports) + " -o -").exitCode,
            1);

  ASSERT_EQ(vantorApart("sync " + quoted(ports) + " -o " + quoted(out)).exitCode, 0);
  const std::string size = std::to_string(std::filesystem::file_size(out));
  const CliRun tooLarge = vantorApart("--max-file-size " + limit + " show " + quoted(out));
  EXPECT_EQ(tooLarge.exitCode, 1);
  EXPECT_NE(tooLarge.err.find("holds more than " + limit + " bytes"), std::string::npos);
  EXPECT_NE(tooLarge.err.find("Give --max-file-size BYTES"), std::string::npos) << tooLarge.err;
  // At the limit that wrote it, it reads, and writes again.
  EXPECT_EQ(vantorApart("--max-file-size " + size + " save " + quoted(out) + " -o " +
                        quoted(file("again.json")))
                .exitCode,
            0);
  EXPECT_EQ(readFile(file("again.json")), readFile(out));
}

// Progress shows on a terminal only: `script` gives the command one. The delay is cut to nothing
// so that a small model shows every phase.
TEST_F(CliStreams, ProgressNamesEachPhaseOnATerminalOnly) {
  const std::string command = vantorCommand() + " compile " + quoted(example("ports.model.json")) +
                              " --sync -o " + quoted(file("out.json"));
  const auto onTerminal = [&](const std::string& options) {
    return runShell("cd " + quoted(file(".")) + " && VANTOR_PROGRESS_AFTER_MS=0 script -qec " +
                    quoted(command + options + " >/dev/null") + " /dev/null");
  };
  const CliRun shown = onTerminal("");
  ASSERT_EQ(shown.exitCode, 0) << shown.out;
  std::size_t at = 0;
  for (const char* phase : {"vantor: read: ", "vantor: load: ", "vantor: sync: ",
                            "vantor: compile: ", "vantor: write: "}) {
    const std::size_t found = shown.out.find(phase, at);
    EXPECT_NE(found, std::string::npos) << phase << " in\n" << shown.out;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_EQ(onTerminal(" --quiet").out, "");
  const CliRun piped = vantorApart("sync " + quoted(example("ports.model.json")) + " -o " +
                                   quoted(file("piped.json")));
  EXPECT_EQ(piped.err, "") << "standard error is no terminal here";
}

}  // namespace
