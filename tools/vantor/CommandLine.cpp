#include "CommandLine.hpp"

#include <unistd.h>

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

#include "Manual.hpp"
#include "Progress.hpp"
#include "Session.hpp"
#include "Suggestions.hpp"
#include "Usage.hpp"
#include "Version.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

constexpr const char* kHelpCommand = "help";

// A command as the command line declared it.
struct Declared {
  // Points into the registry's vector, so no command may be added while this is in use.
  const Command* command;
  CLI::App* parser;
  Action action;
  std::string model;
};

// The tool's parser: the global options, every command of the registry, and help.
struct Parser {
  CLI::App app{"vantor: load a model, its C++ code mapping plug-in, and work with the mapping",
               "vantor"};
  GlobalOptions globals;
  std::deque<Declared> declared;
  CLI::App* help = nullptr;
  HelpRequest helpRequest;
};

// VANTOR_STRICT_EVENTS (set by the test runs) makes firing an undeclared event abort the
// process, so that no caller can swallow it.
void checkEventsStrictlyIfAsked() {
  const char* strict = std::getenv("VANTOR_STRICT_EVENTS");
  // Unset, empty and "0" leave the strict checks off; any other value, even "false", turns them
  // on.
  if (!strict || std::string_view(strict).empty() || std::string_view(strict) == "0") return;
  vn::mi::setStrictEventChecks([](const vn::Diagnostic& error) {
    std::cerr << "vantor: internal error: " << error.message() << "\n";
    std::abort();
  });
}

// The foot of a command's help: its example, then the global options.
std::string footerOf(const Command& command) {
  return (command.example.empty() ? "" : "Example:\n  " + command.example + "\n\n") +
         globalOptionsHelp();
}

void declareCommands(const CommandRegistry& commands, Parser& parser) {
  addGlobalOptions(parser.app, parser.globals);
  parser.app.set_version_flag(
      "--version", [&parser] { return versionText(parser.globals.plugin); },
      "Print the versions of vantor, of the host it stands in for and of the plug-in");
  parser.app.fallthrough();
  parser.app.require_subcommand(0, 1);
  parser.app.footer(
      "Run 'vantor help COMMAND' for a command's arguments; docs/cli.md has them all.");
  for (const Command& command : commands.all()) {
    if (!command.onCommandLine()) continue;
    Declared& entry = parser.declared.emplace_back(
        Declared{&command, parser.app.add_subcommand(command.name, command.description), {}, {}});
    entry.parser->footer(footerOf(command));
    if (command.takesModelArgument() && !command.modelAfterSubcommand)
      entry.parser->add_option("MODEL", entry.model, "Model file; - for standard input")
          ->required();
    entry.action = command.declare(
        *entry.parser,
        {.inScript = false, .model = command.modelAfterSubcommand ? &entry.model : nullptr});
  }
  parser.help = declareHelp(parser.app, parser.helpRequest);
  // Set last, so that only the top level collects what no command takes.
  parser.app.allow_extras();
}

const Declared* chosenCommand(const Parser& parser) {
  const auto chosen =
      std::ranges::find_if(parser.declared, [](const Declared& d) { return d.parser->parsed(); });
  return chosen == parser.declared.end() ? nullptr : &*chosen;
}

std::vector<std::string> commandNames(const CommandRegistry& commands) {
  std::vector<std::string> names = commands.names(false);
  names.push_back(kHelpCommand);
  return names;
}

// What the parser left: nothing when a command was chosen; else the command that is unknown.
void refuseLeftovers(const Parser& parser, const CommandRegistry& commands,
                     const Declared* chosen) {
  const std::vector<std::string> left = parser.app.remaining();
  if (left.empty() && (chosen || parser.help->parsed())) return;
  if (chosen) throw UsageError(leftoverText(deepestParsed(*chosen->parser), left, &parser.app));
  const auto word =
      std::ranges::find_if(left, [](const std::string& w) { return !w.starts_with('-'); });
  if (word != left.end())
    throw UsageError(usageText(
        "", "unknown command '" + *word + "'." + didYouMean(*word, commandNames(commands))));
  if (!left.empty()) throw UsageError(leftoverText(parser.app, left));
  throw UsageError(usageText("", "a command is required"));
}

// "-o -" anywhere along the chosen command's parsers.
bool writesModelToStandardOutput(const CLI::App& parser) {
  for (const CLI::App* at = &parser;; at = &deepestParsed(*at)) {
    const CLI::Option* output = at->get_option_no_throw("--output");
    if (output && output->count() > 0 && output->as<std::string>() == "-") return true;
    if (&deepestParsed(*at) == at) return false;
  }
}

// On a terminal, long phases show; a test sets how long "long" is.
void showProgressIfAsked(const GlobalOptions& globals) {
  if (globals.quiet || !isatty(STDERR_FILENO)) return;
  const char* after = std::getenv("VANTOR_PROGRESS_AFTER_MS");
  showProgress(std::cerr, std::chrono::milliseconds(after && *after ? std::atoi(after) : 1000));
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

// The exit code once the progress is hidden and standard output and standard error are
// flushed: a write to either that failed, now or before, fails a command that succeeded;
// standard error tells when it was standard output.
int finishedExitCode(int code) {
  hideProgress();
  std::cout.flush();
  errno = 0;
  const bool flushedNow = std::fflush(stdout) == 0;
  const int reason = flushedNow ? 0 : errno;
  bool failed = !flushedNow || std::ferror(stdout) || !std::cout;
  if (failed)
    std::cerr << "vantor: cannot write standard output"
              << (reason ? std::string(": ") + std::strerror(reason) : std::string()) << "\n";
  std::cerr.flush();
  failed = std::fflush(stderr) != 0 || std::ferror(stderr) || !std::cerr || failed;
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
  if (!tearsDownAtExit()) std::_Exit(finishedExitCode(code));
  return code;
}

int run(const CommandRegistry& commands, int argc, char** argv) {
  Parser parser;
  declareCommands(commands, parser);
  try {
    parser.app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return parser.app.exit(done);  // --help and --version
  } catch (const CLI::ParseError& error) {
    throw UsageError(parseErrorText(parser.app, error));
  }
  const Declared* chosen = chosenCommand(parser);
  refuseLeftovers(parser, commands, chosen);
  if (!chosen) return answerHelp(parser.app, parser.helpRequest, std::cout);
  showProgressIfAsked(parser.globals);
  Session session(parser.globals);
  if (writesModelToStandardOutput(*chosen->parser)) session.giveStandardOutputToTheModel();
  return exitUnlessTearingDown(exitCodeOf([&] {
    try {
      if (chosen->command->takesModelArgument()) session.load(chosen->model);
      chosen->action(session);
    } catch (const UsageError& error) {
      throw UsageError(usageText(chosen->command->name, error.what()));
    }
    printWarnings();
  }));
}

// A diagnostic with what the command line can add: the nearest allowed value, the option that
// lifts the size limit.
std::string diagnosticText(const vn::IException& error) {
  vn::Diagnostic diagnostic = withSuggestions(error.diagnostic());
  if (diagnostic.has("vantor:modelfile:TooLarge") ||
      diagnostic.has("vantor:modelfile:TooLargeToRead"))
    diagnostic.append(vn::Diagnostic::create("vantor:cli", "MaxFileSizeHint"));
  return diagnostic.message();
}

}  // namespace

const Command* CommandRegistry::find(std::string_view name) const {
  // The pointer returned leads into the vector, so a later add may invalidate it.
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
    return Failure(kExitDiagnostic, diagnosticText(error));
  } catch (const std::exception& error) {
    return Failure(kExitDiagnostic, error.what());
  }
}

int runCommandLine(const CommandRegistry& commands, int argc, char** argv) {
  checkEventsStrictlyIfAsked();
  int code = 0;
  const int failure = exitCodeOf([&] { code = run(commands, argc, argv); });
  return finishedExitCode(failure != 0 ? failure : code);
}

}  // namespace vantor_cli
