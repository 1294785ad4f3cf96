// vantor: a command-line host for the C++ code mapping plug-in.
#include "CheckCommand.hpp"
#include "ChecksumCommand.hpp"
#include "CommandLine.hpp"
#include "CompileCommand.hpp"
#include "EditCommand.hpp"
#include "GenerateCommand.hpp"
#include "InfoCommands.hpp"
#include "LegacyCommand.hpp"
#include "ModelCommands.hpp"
#include "OperationsCommand.hpp"
#include "ScriptCommand.hpp"
#include "ServeCommand.hpp"
#include "StatusCommand.hpp"
#include "StepArgumentsCommand.hpp"
#include "SyncCommand.hpp"
#include "ValidateCommand.hpp"

// Fills the registry and hands it with the arguments to runCommandLine, whose result is the exit
// code. Registration comes first because parsing can offer only what the registry holds by then.
// The registry is a local of main, so it stays alive for the whole run.
int main(int argc, char** argv) {
  vantor_cli::CommandRegistry commands;
  // One line per command; the order is the order of the help.
  commands.add(vantor_cli::packageCommand());
  commands.add(vantor_cli::featuresCommand());
  commands.add(vantor_cli::showCommand());
  commands.add(vantor_cli::describeCommand());
  commands.add(vantor_cli::getCommand());
  commands.add(vantor_cli::setCommand());
  commands.add(vantor_cli::callCommand());
  commands.add(vantor_cli::saveCommand());
  commands.add(vantor_cli::editCommand());
  commands.add(vantor_cli::syncCommand());
  commands.add(vantor_cli::compileCommand());
  commands.add(vantor_cli::checksumCommand());
  commands.add(vantor_cli::stepArgumentsCommand());
  commands.add(vantor_cli::validateCommand());
  commands.add(vantor_cli::checkCommand());
  commands.add(vantor_cli::generateCommand());
  commands.add(vantor_cli::statusCommand());
  commands.add(vantor_cli::legacyCommand());
  commands.add(vantor_cli::operationsCommand());
  commands.add(vantor_cli::serveCommand());
  commands.add(vantor_cli::loadCommand());
  // This factory alone is given the registry. Its argument is evaluated before add() runs, so at
  // that moment the registry holds the other commands but not this one; a command added below this
  // line would be absent then too.
  commands.add(vantor_cli::runCommand(commands));
  return vantor_cli::runCommandLine(commands, argc, argv);
}
