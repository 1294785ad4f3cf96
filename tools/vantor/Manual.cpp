/*
 * Derives help texts, roff manual pages and a bash completion script from the parser's own
 * declarations, so a command or option added there shows up in all three. answerHelp is the entry:
 * it reads the request that declareHelp had the parser fill, and prints one of the forms. Pages
 * and script are built by walking the CLI11 objects through commandsOf and shownOptions, which
 * decide what counts as visible. The tool must have its commands declared before any of this runs,
 * since the walk sees only what is there at that moment.
 */
#include "Manual.hpp"

#include <sstream>

#include <CLI/CLI.hpp>

#include <vantor/version.hpp>

#include "Command.hpp"
#include "Session.hpp"
#include "Usage.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

// Printed into the pages without passing through roff(), so it must stay free of backslashes and
// must not begin with a dot or an apostrophe.
constexpr const char* kExitStatus =
    "0 on success, 1 when the host or the plug-in refused (the diagnostic is on standard "
    "error), 2 on a usage error.";

// The empty filter matters: it selects every declared subcommand, while the overload without an
// argument gives those found on the command line.
std::vector<const CLI::App*> commandsOf(const CLI::App& parser) {
  std::vector<const CLI::App*> commands;
  for (const CLI::App* command : parser.get_subcommands({})) commands.push_back(command);
  return commands;
}

std::vector<std::string> namesOf(const std::vector<const CLI::App*>& commands) {
  std::vector<std::string> names;
  for (const CLI::App* command : commands) names.push_back(command->get_name());
  return names;
}

// Options as a user sees them: the help flag and hidden ones left out.
std::vector<const CLI::Option*> shownOptions(const CLI::App& parser) {
  std::vector<const CLI::Option*> shown;
  for (const CLI::Option* option : parser.get_options())
    if (!option->get_group().empty() && option->get_name() != "--help") shown.push_back(option);
  return shown;
}

// ---- roff

std::string roff(const std::string& text) {
  // A backslash would start an escape and a bare hyphen may be set as a typographic one, so a-b\c
  // becomes a\-b\ec. The guard for the first character is put in after the loop, else its own
  // backslash would be escaped.
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // A line must not start with a control character.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string upper(std::string text) {
  // Passing toupper a negative value other than EOF is undefined, and a plain char can be negative
  // for non-ASCII bytes; hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void optionsSection(const char* title, const std::vector<const CLI::Option*>& options,
                    std::ostream& out) {
  if (options.empty()) return;
  out << ".SH " << title << "\n";
  for (const CLI::Option* option : options)
    out << ".TP\n\\fB" << roff(optionText(*option)) << "\\fR\n"
        << roff(option->get_description()) << "\n";
}

// The text of a command's footer after "Example:", up to the blank line.
std::string exampleOf(const CLI::App& command) {
  const std::string footer = command.get_footer();
  const std::string mark = "Example:\n  ";
  const auto at = footer.find(mark);
  if (at == std::string::npos) return "";
  // With the footer "Example:\n  vantor help sync\n\n" the mark is found at 0 and is 11 characters
  // long, so 16 characters are taken, up to the newline at 27. With no newline the length is npos
  // minus start, which substr cuts at the end of the text.
  const auto start = at + mark.size();
  return footer.substr(start, footer.find('\n', start) - start);
}

std::string synopsis(const CLI::App& command) {
  std::string text = ".B vantor " + roff(command.get_name()) + "\n";
  for (const CLI::Option* option : shownOptions(command)) {
    const std::string shown = "\\fI" + roff(optionText(*option)) + "\\fR";
    if (!option->nonpositional())
      text += option->get_required() ? shown + "\n" : "[" + shown + "]\n";
  }
  if (!command.get_subcommands({}).empty()) text += "\\fISUBCOMMAND\\fR ...\n";
  if (!shownOptions(command).empty()) text += "[\\fIOPTIONS\\fR]\n";
  return text;
}

void header(const std::string& name, const std::string& description, std::ostream& out) {
  out << ".TH " << roff(upper(name)) << " 1 \"\" \"vantor " << vn::kPackageVersion
      << "\" \"User Commands\"\n.SH NAME\n"
      << roff(name) << " \\- " << roff(description) << "\n";
}

void commandPage(const CLI::App& tool, const CLI::App& command, std::ostream& out) {
  header("vantor-" + command.get_name(), command.get_description(), out);
  out << ".SH SYNOPSIS\n" << synopsis(command);
  out << ".SH DESCRIPTION\n" << roff(command.get_description()) << ".\n";
  optionsSection("OPTIONS", shownOptions(command), out);
  for (const CLI::App* sub : commandsOf(command)) {
    out << ".SH \"" << roff(upper(command.get_name() + " " + sub->get_name())) << "\"\n"
        << roff(sub->get_description()) << ".\n";
    for (const CLI::Option* option : shownOptions(*sub))
      out << ".TP\n\\fB" << roff(optionText(*option)) << "\\fR\n"
          << roff(option->get_description()) << "\n";
  }
  // The nf and fi requests switch line filling off and on again, so the example keeps its layout;
  // the section is dropped when the footer has no example.
  if (const std::string example = exampleOf(command); !example.empty())
    out << ".SH EXAMPLE\n.nf\n" << roff(example) << "\n.fi\n";
  optionsSection("GLOBAL OPTIONS", shownOptions(tool), out);
  out << ".SH EXIT STATUS\n" << kExitStatus << "\n.SH SEE ALSO\n\\fBvantor\\fR(1)\n";
}

void toolPage(const CLI::App& tool, std::ostream& out) {
  header("vantor", "a command-line host for the C++ code mapping plug-in", out);
  out << ".SH SYNOPSIS\n.B vantor\n[\\fIGLOBAL OPTIONS\\fR] \\fICOMMAND\\fR ...\n"
      << ".SH DESCRIPTION\n"
      << roff(tool.get_description()) << ".\n.SH COMMANDS\n";
  for (const CLI::App* command : commandsOf(tool))
    out << ".TP\n\\fB" << roff(command->get_name()) << "\\fR\n"
        << roff(command->get_description()) << "; see \\fBvantor\\-" << roff(command->get_name())
        << "\\fR(1).\n";
  optionsSection("GLOBAL OPTIONS", shownOptions(tool), out);
  out << ".SH EXIT STATUS\n" << kExitStatus << "\n";
}

// ---- bash

std::string optionWords(const CLI::App& parser) {
  std::vector<std::string> all;
  for (const CLI::Option* option : shownOptions(parser)) {
    for (const std::string& name : option->get_lnames()) all.push_back("--" + name);
    for (const std::string& name : option->get_snames()) all.push_back("-" + name);
  }
  return joinWords(all);
}

// A command's subcommands and options, and its subcommands' options.
std::string words(const CLI::App& parser) {
  std::string all = joinWords(namesOf(commandsOf(parser)));
  // Only one level of subcommands is walked, and their options are merged: the script offers them
  // after the command whichever subcommand is typed.
  for (const CLI::App* at : commandsOf(parser)) all += " " + optionWords(*at);
  return all + " " + optionWords(parser);
}

// The global options that take a value, as a case pattern.
std::string valueOptions(const CLI::App& tool) {
  // A flag expects no value, so its maximum is 0 and it is skipped; two options a and b that take
  // values would give --a|--b.
  std::string pattern;
  for (const CLI::Option* option : shownOptions(tool))
    if (option->get_expected_max() > 0)
      for (const std::string& name : option->get_lnames())
        pattern += (pattern.empty() ? "--" : "|--") + name;
  return pattern;
}

}  // namespace

// The parser keeps references into the request, so the request must outlive the parsing.
CLI::App* declareHelp(CLI::App& tool, HelpRequest& request) {
  CLI::App* help = tool.add_subcommand("help", "Print the help of vantor or of one command");
  help->add_option("COMMAND", request.command, "The command; none for the tool");
  help->add_flag("--man", request.manualPage, "Print the manual page in roff instead");
  help->add_flag("--bash-completion", request.bashCompletion,
                 "Print a bash script that completes vantor's commands and options");
  help->add_flag("--commands", request.commandNames, "List the commands' names, one a line");
  help->footer("Example:\n  vantor help sync\n\n" + globalOptionsHelp());
  return help;
}

// The order sets the precedence: the script, then the list of names. Both ignore a COMMAND, even
// an unknown one, which is only looked up after them.
int answerHelp(const CLI::App& tool, const HelpRequest& request, std::ostream& out) {
  if (request.bashCompletion) {
    out << bashCompletion(tool);
    return 0;
  }
  if (request.commandNames) {
    for (const std::string& name : namesOf(commandsOf(tool))) out << name << "\n";
    return 0;
  }
  const CLI::App* command = nullptr;
  if (!request.command.empty()) {
    for (const CLI::App* each : commandsOf(tool))
      if (each->get_name() == request.command) command = each;
    if (!command)
      throw UsageError(
          usageText("help", "unknown command '" + request.command + "'." +
                                didYouMean(request.command, namesOf(commandsOf(tool)))));
  }
  if (request.manualPage)
    out << manualPage(tool, command);
  else if (command)
    out << command->help(tool.get_name());
  else  // App::help would show the help command's own, which was chosen
    out << tool.get_formatter()->make_help(&tool, tool.get_name(), CLI::AppFormatMode::Normal);
  return 0;
}

std::string manualPage(const CLI::App& tool, const CLI::App* command) {
  std::ostringstream out;
  if (command)
    commandPage(tool, *command, out);
  else
    toolPage(tool, out);
  return out.str();
}

std::string bashCompletion(const CLI::App& tool) {
  std::ostringstream out;
  out << "# bash completion for vantor, made by 'vantor help --bash-completion'\n"
      << "_vantor() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} command= i words\n"
      << "  local globals='" << optionWords(tool) << "'\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case ${COMP_WORDS[i]} in\n";
  // A case arm without a pattern is a syntax error in bash, so it is written only when there is
  // one. The arm skips the option's value, which would otherwise be taken for the command.
  if (const std::string values = valueOptions(tool); !values.empty())
    out << "      " << values << ") ((i++)) ;;\n";
  // Bash runs the first arm that matches, so this one must follow the arm for options with values.
  // The first word left over is the command.
  out << "      -*) ;;\n"
      << "      *) command=${COMP_WORDS[i]}; break ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  case $command in\n"
      << "    '') COMPREPLY=($(compgen -W '" << joinWords(namesOf(commandsOf(tool)))
      << " '\"$globals\" -- \"$cur\")); return ;;\n";
  for (const CLI::App* command : commandsOf(tool))
    out << "    " << command->get_name() << ") words='" << words(*command) << "' ;;\n";
  // An unknown command still gets the global options, and file names are added unless the current
  // word starts with a hyphen.
  out << "    *) words= ;;\n"
      << "  esac\n"
      << "  COMPREPLY=($(compgen -W \"$words $globals\" -- \"$cur\"))\n"
      << "  [[ $cur == -* ]] || COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
      << "}\n"
      << "complete -o filenames -F _vantor vantor\n";
  return out.str();
}

}  // namespace vantor_cli
