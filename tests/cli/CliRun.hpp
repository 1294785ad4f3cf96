#pragma once

// Runs the vantor executable as a user does and reads what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDirectory.hpp"

namespace vantor_cli_test {

struct CliRun {
  int exitCode;
  std::string out;  // standard output, with standard error unless taken apart
  std::string err;  // standard error when taken apart
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline CliRun runShell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  CliRun run{-1, "", ""};
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `arguments` as a shell reads them; both streams together in `out`.
inline CliRun vantor(const std::string& arguments) {
  return runShell(std::string(VANTOR_EXE) + " " + arguments + " 2>&1");
}

inline std::string example(const char* name) { return std::string(EXAMPLES_DIR) + "/" + name; }
inline const std::string kControllerModel = example("controller.model.json");

// An event on the model mapping as --events prints it, with its source text if it has one.
inline std::string mappingEvent(const std::string& event, const std::string& source = "") {
  return "event " + event + " on Vantor.CppModelMapping.ModelMapping" +
         (source.empty() ? "" : ": " + source) + "\n";
}

// The events a run printed, one a line.
inline std::string eventsOf(const CliRun& run) {
  std::istringstream lines(run.out);
  std::string events;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("event ")) events += line + "\n";
  return events;
}

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A folder of its own for each test, removed after it: the same test may run in several
// processes at once (alone, in its whole binary, shuffled).
class CliFolder : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return file(name);
  }
  // Run in the test's folder, standard output and standard error apart; `input` is standard
  // input.
  CliRun vantorApart(const std::string& arguments, const std::string& input = "") const {
    const std::string in = write("stdin.txt", input), err = file("stderr.txt");
    CliRun run = runShell("cd " + quoted(dir_.string()) + " && " + VANTOR_EXE + " " + arguments +
                          " <" + quoted(in) + " 2>" + quoted(err));
    run.err = readFile(err);
    return run;
  }

 private:
  testutil::ScratchDirectory scratch_;
  const std::filesystem::path& dir_ = scratch_.path();
};

}  // namespace vantor_cli_test
