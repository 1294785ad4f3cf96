#pragma once

// The commands of the vantor tool. A command declares its options on a parser, once per use:
// on the command line, or for one line of a script; what it declares gives the action that
// runs once they are parsed. Commands that work on a model find it loaded in the session.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace vantor_cli {

class Session;

// Exit codes: 0 success, 1 a diagnostic, 2 a usage error.
inline constexpr int kExitDiagnostic = 1;
inline constexpr int kExitUsage = 2;

// A failure already put into words, with the exit code it ends the process with.
class Failure : public std::runtime_error {
 public:
  Failure(int exitCode, const std::string& message)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

// A command used the wrong way: exit 2. The message says what is wrong; the command line adds
// the command's name before it and where to read its usage after it.
class UsageError : public Failure {
 public:
  explicit UsageError(const std::string& message) : Failure(kExitUsage, message) {}
};

// Where a command is declared: on the command line, or for a line of `vantor run`.
struct CommandContext {
  bool inScript = false;
  // Where MODEL goes, for a command that declares it itself after its subcommand's name; else
  // null.
  std::string* model = nullptr;
};

using Action = std::function<void(Session&)>;

struct Command {
  enum class Use {
    Alone,       // on the command line, with no model
    OnModel,     // on the command line with MODEL as its first argument, and in scripts
    ScriptOnly,  // only in scripts, where it may load the model
    Anywhere,    // on the command line and in scripts, with no model
  };

  std::string name;
  std::string description;
  Use use = Use::Alone;
  // Declares the command's options and arguments on `parser`; the action uses what they hold.
  std::function<Action(CLI::App& parser, const CommandContext& context)> declare;
  // On the command line, MODEL follows the subcommand ("legacy get MODEL"), and the command
  // declares it there, given CommandContext::model.
  bool modelAfterSubcommand = false;
  // A command line that shows the command at work, run from the repository's root ("vantor sync
  // examples/ports.model.json -o synced.json"); its help and its manual page show it.
  std::string example;

  bool onCommandLine() const { return use != Use::ScriptOnly; }
  bool inScripts() const { return use != Use::Alone; }
  bool takesModelArgument() const { return use == Use::OnModel; }
};

class CommandRegistry {
 public:
  void add(Command command) { commands_.push_back(std::move(command)); }
  const std::vector<Command>& all() const { return commands_; }
  // nullptr for an unknown name.
  const Command* find(std::string_view name) const;
  // The names of the commands a script (or the command line) may use.
  std::vector<std::string> names(bool inScript) const;

 private:
  std::vector<Command> commands_;
};

// The exception being handled as a Failure: a usage error (2) for the parser's and the tool's
// own usage errors, a diagnostic (1) for a raised diagnostic or another error.
Failure currentFailure();

}  // namespace vantor_cli
