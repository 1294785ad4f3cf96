#include "CommandLine.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>

#include "Session.hpp"
#include "Version.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

// A command as the command line declared it.
struct Declared {
  const Command* command;
  CLI::App* parser;
  Action action;
  std::string model;
};

// VANTOR_STRICT_EVENTS (set by the test runs) makes firing an undeclared event abort the
// process, so that no caller can swallow it.
void checkEventsStrictlyIfAsked() {
  const char* strict = std::getenv("VANTOR_STRICT_EVENTS");
  if (!strict || std::string_view(strict).empty() || std::string_view(strict) == "0") return;
  vn::mi::setStrictEventChecks([](const vn::Diagnostic& error) {
    std::cerr << "vantor: internal error: " << error.message() << "\n";
    std::abort();
  });
}

// What the parser left: nothing when a command was chosen; else the command that is unknown.
void refuseLeftovers(const CLI::App& app, const CommandRegistry& commands, bool chosen) {
  const std::vector<std::string> left = app.remaining();
  if (chosen && left.empty()) return;
  if (chosen) throw UsageError("unexpected arguments: " + joinWords(left));
  const auto word =
      std::ranges::find_if(left, [](const std::string& w) { return !w.starts_with('-'); });
  if (word != left.end())
    throw UsageError("unknown command '" + *word + "'." + didYouMean(*word, commands.names(false)) +
                     " Run vantor --help for the commands.");
  if (!left.empty()) throw UsageError("unexpected arguments: " + joinWords(left));
  throw UsageError("a command is required. Run vantor --help for the commands.");
}

// Whether the process frees what it made before it exits: the test runs ask for it with
// VANTOR_TEAR_DOWN_AT_EXIT (their valgrind runs check for leaks), and a sanitizer build, whose
// leak check runs at exit, always does. Otherwise the system takes the whole process back at
// once, far quicker than a large model is freed object by object.
bool tearsDownAtExit() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  const char* asked = std::getenv("VANTOR_TEAR_DOWN_AT_EXIT");
  return asked && *asked && std::string_view(asked) != "0";
}

// Flushes the stream; false when a write to it failed, now or before.
bool flushed(std::ostream& stream, std::FILE* file) {
  stream.flush();
  return std::fflush(file) == 0 && !std::ferror(file) && stream.good();
}

// The exit code once standard output and standard error are flushed: a write to either that
// failed fails a command that succeeded; standard error tells when it was standard output.
int flushedExitCode(int code) {
  bool failed = !flushed(std::cout, stdout);
  if (failed) std::cerr << "vantor: cannot write standard output: " << std::strerror(errno) << "\n";
  failed = !flushed(std::cerr, stderr) || failed;
  return failed && code == 0 ? kExitDiagnostic : code;
}

// Runs `work` and answers the exit code: 0, or its failure's, which it reports.
int exitCodeOf(const std::function<void()>& work) {
  try {
    work();
    return 0;
  } catch (...) {
    const Failure failure = currentFailure();
    printWarnings();
    std::cerr << "vantor: " << failure.what() << "\n";
    return failure.exitCode();
  }
}

// Ends the process here, with everything it made still standing, unless it is to tear it down;
// then it answers the code.
int exitUnlessTearingDown(int code) {
  if (!tearsDownAtExit()) std::_Exit(flushedExitCode(code));
  return code;
}

int run(const CommandRegistry& commands, int argc, char** argv) {
  CLI::App app{"vantor: load a model, its C++ code mapping plug-in, and work with the mapping"};
  GlobalOptions globals;
  addGlobalOptions(app, globals);
  app.set_version_flag(
      "--version", [&globals] { return versionText(globals.plugin); },
      "Print the versions of vantor, of the host it stands in for and of the plug-in");
  app.fallthrough();
  app.require_subcommand(0, 1);
  app.footer("Run vantor COMMAND --help for a command's arguments; docs/cli.md has them all.");
  std::deque<Declared> declared;
  for (const Command& command : commands.all()) {
    if (!command.onCommandLine()) continue;
    Declared& entry = declared.emplace_back(
        Declared{&command, app.add_subcommand(command.name, command.description), {}, {}});
    entry.parser->footer(globalOptionsHelp());
    if (command.takesModelArgument() && !command.modelAfterSubcommand)
      entry.parser->add_option("MODEL", entry.model, "Model file")->required();
    entry.action = command.declare(
        *entry.parser,
        {.inScript = false, .model = command.modelAfterSubcommand ? &entry.model : nullptr});
  }
  // Set last, so that only the top level collects what no command takes.
  app.allow_extras();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help answers 0; every other parse failure is a usage error.
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }
  const auto chosen =
      std::ranges::find_if(declared, [](const Declared& d) { return d.parser->parsed(); });
  refuseLeftovers(app, commands, chosen != declared.end());
  Session session(globals);
  return exitUnlessTearingDown(exitCodeOf([&] {
    if (chosen->command->takesModelArgument()) session.load(chosen->model);
    chosen->action(session);
    printWarnings();
  }));
}

}  // namespace

const Command* CommandRegistry::find(std::string_view name) const {
  const auto found = std::ranges::find(commands_, name, &Command::name);
  return found == commands_.end() ? nullptr : &*found;
}

std::vector<std::string> CommandRegistry::names(bool inScript) const {
  std::vector<std::string> names;
  for (const Command& command : commands_)
    if (inScript ? command.inScripts() : command.onCommandLine()) names.push_back(command.name);
  return names;
}

Failure currentFailure() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure;
  } catch (const CLI::ParseError& error) {
    return Failure(kExitUsage, error.what());
  } catch (const vn::IException& error) {
    return Failure(kExitDiagnostic, error.what());
  } catch (const std::exception& error) {
    return Failure(kExitDiagnostic, error.what());
  }
}

int runCommandLine(const CommandRegistry& commands, int argc, char** argv) {
  checkEventsStrictlyIfAsked();
  int code = 0;
  const int failure = exitCodeOf([&] { code = run(commands, argc, argv); });
  return flushedExitCode(failure != 0 ? failure : code);
}

}  // namespace vantor_cli
