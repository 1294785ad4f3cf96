#pragma once

// The command line's own documentation, made from its parser and so from the command registry:
// `vantor help [COMMAND]`, a manual page per command and a bash completion script. A command
// added to the registry has them all.
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace vantor_cli {

struct HelpRequest {
  std::string command;  // "" for the tool
  bool manualPage = false;
  bool bashCompletion = false;
  bool commandNames = false;
};

// Declares `help [COMMAND] [--man | --bash-completion | --commands]` on the tool's parser.
CLI::App* declareHelp(CLI::App& tool, HelpRequest& request);

// Prints what `request` asks for on `out`; an unknown command is a usage error. Gives 0.
int answerHelp(const CLI::App& tool, const HelpRequest& request, std::ostream& out);

// A manual page in roff (man(7)): vantor(1) for the tool, vantor-COMMAND(1) for a command.
std::string manualPage(const CLI::App& tool, const CLI::App* command);

// A bash script that completes the commands, their subcommands and options, and file names.
std::string bashCompletion(const CLI::App& tool);

}  // namespace vantor_cli
