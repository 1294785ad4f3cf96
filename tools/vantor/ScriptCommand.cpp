#include "ScriptCommand.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "ScriptLine.hpp"
#include "Session.hpp"
#include "Usage.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

void runLine(Session& session, const CommandRegistry& commands, std::vector<std::string> words) {
  const Command* command = commands.find(words.front());
  if (!command || !command->inScripts())
    throw UsageError("unknown command '" + words.front() + "' in a script." +
                     didYouMean(words.front(), commands.names(true)));
  CLI::App parser{command->description, command->name};
  const Action action = command->declare(parser, {.inScript = true});
  parser.allow_extras();
  words.erase(words.begin());
  std::reverse(words.begin(), words.end());  // the parser takes the last word first
  try {
    parser.parse(words);
  } catch (const CLI::CallForHelp&) {
    std::cout << parser.help();
    return;
  } catch (const CLI::ParseError& error) {
    throw UsageError(parseErrorText(parser, error, command->name));
  }
  if (const std::vector<std::string> left = parser.remaining(); !left.empty()) {
    const bool writes = std::ranges::find(left, "-o") != left.end() ||
                        std::ranges::find(left, "--output") != left.end();
    if (writes)
      throw UsageError(usageText(command->name, "unexpected arguments: " + joinWords(left) +
                                                    " (in a script, only save writes the model)"));
    throw UsageError(leftoverText(parser, left, nullptr, command->name));
  }
  action(session);
}

void runScript(Session& session, const CommandRegistry& commands, std::istream& in,
               const std::string& name) {
  std::string line;
  // The count goes up for blank and comment lines too, so it matches the line number an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    try {
      std::vector<std::string> words = splitScriptLine(line);
      if (words.empty()) continue;
      runLine(session, commands, std::move(words));
      printWarnings();
    } catch (...) {
      // Splitting happens inside the try as well, so an unclosed quote is also reported with its
      // line. The exit code of the original failure is kept.
      const Failure failure = currentFailure();
      throw Failure(failure.exitCode(),
                    name + ":" + std::to_string(number) + ": " + failure.what());
    }
  }
}

// While a script file runs, the working folder is the script's, so that the paths it names do not
// depend on where it is run from; the folder it was comes back afterwards.
class InScriptFolder {
 public:
  explicit InScriptFolder(const std::string& script) : previous_(open(".", O_RDONLY | O_CLOEXEC)) {
    if (previous_ < 0) fail(".");
    const std::filesystem::path folder = std::filesystem::path(script).parent_path();
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      close(previous_);
      fail(folder.string());
    }
  }
  ~InScriptFolder() {
    // The process goes on in the folder it started in: a failure here leaves it elsewhere.
    if (fchdir(previous_) != 0) std::cerr << "vantor: cannot return to the working folder\n";
    close(previous_);
  }
  InScriptFolder(const InScriptFolder&) = delete;
  InScriptFolder& operator=(const InScriptFolder&) = delete;

 private:
  [[noreturn]] static void fail(const std::string& folder) {
    throw Failure(kExitDiagnostic,
                  "cannot enter the folder " + folder + ": " + std::strerror(errno));
  }
  int previous_;
};

}  // namespace

Command runCommand(const CommandRegistry& commands) {
  return {"run",
          "Run the commands of a script, one per line, against one loaded model",
          Command::Use::Alone,
          [&commands](CLI::App& parser, const CommandContext&) -> Action {
            auto script = std::make_shared<std::string>("-");
            parser.add_option("SCRIPT", *script,
                              "Script file, whose paths are relative to its folder; - or none "
                              "for standard input, whose paths are relative to the working folder");
            return [&commands, script](Session& session) {
              if (*script == "-") return runScript(session, commands, std::cin, "<stdin>");
              std::ifstream in(*script);
              if (!in)
                throw Failure(kExitDiagnostic,
                              "cannot read the script " + *script + ": " + std::strerror(errno));
              const InScriptFolder folder(*script);
              runScript(session, commands, in, *script);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor run examples/edit-controller.vantor > edited.model.json"};
}

}  // namespace vantor_cli
