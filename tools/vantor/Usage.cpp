/*
 * Words the errors of the command-line parser in one style. parseErrorText and leftoverText find
 * the command concerned through commandPath, work out what is wrong, and let usageText add the
 * command's name and the pointer to its help. oneOf instead builds a validator whose refusal text
 * reaches the user through the parser's own error.
 */
#include "Usage.hpp"

#include <CLI/CLI.hpp>

#include "Words.hpp"

namespace vantor_cli {

namespace {

std::string sentence(std::string text) {
  // A message that ends in a suggestion keeps its question mark: "Did you mean '--stage'?" gets no
  // full stop after it.
  if (!text.empty() && text.back() != '.' && text.back() != '?') text += '.';
  return text;
}

// The command path of a subcommand as a user types it: "edit add-block", after `command`, the
// name of the root parser when that is a command's own.
std::string commandPath(const CLI::App& parser, const std::string& command) {
  std::string path;
  // Climbs from the subcommand to the root and puts each name in front, so "add-block" becomes
  // "edit add-block". The root has no parent, which ends the loop before its name is added.
  for (const CLI::App* at = &parser; at && at->get_parent(); at = at->get_parent())
    path = at->get_name() + (path.empty() ? "" : " " + path);
  if (command.empty()) return path;
  return path.empty() ? command : command + " " + path;
}

// The first required option or argument of `parser` that was not given, if any.
const CLI::Option* missingOption(const CLI::App& parser) {
  for (const CLI::Option* option : parser.get_options())
    if (option->get_required() && option->count() == 0) return option;
  return nullptr;
}

std::vector<std::string> optionNames(const CLI::App& parser) {
  std::vector<std::string> names;
  for (const CLI::Option* option : parser.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::string missingText(const CLI::App& parser, const CLI::ParseError& error) {
  // A required option is looked for before a subcommand, so a parser that lacks both reports the
  // option.
  if (const CLI::Option* missing = missingOption(parser)) return "missing " + optionText(*missing);
  std::vector<std::string> names;
  // The empty filter gives the subcommands that are defined; without a filter the parser would
  // list those it parsed.
  for (const CLI::App* sub : parser.get_subcommands({})) names.push_back(sub->get_name());
  if (!names.empty()) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return "missing what to do: one of " + list;
  }
  return error.what();
}

}  // namespace

std::string usageText(const std::string& command, const std::string& message) {
  if (command.empty()) return sentence(message) + " Run 'vantor help' for the commands.";
  return command + ": " + sentence(message) + " Run 'vantor help " + command + "' for its usage.";
}

const CLI::App& deepestParsed(const CLI::App& parser) {
  // The list holds defined subcommands, parsed or not, hence the test. The first parsed one is
  // followed down and its siblings are not looked at.
  for (const CLI::App* sub : parser.get_subcommands({}))
    if (sub->parsed()) return deepestParsed(*sub);
  return parser;
}

std::string parseErrorText(const CLI::App& parser, const CLI::ParseError& error,
                           const std::string& root) {
  const CLI::App& failed = deepestParsed(parser);
  const std::string command = commandPath(failed, root);
  // A RequiredError may mean an option or a subcommand, so missingText works out which from the
  // parser. Other errors keep the parser's own text.
  if (dynamic_cast<const CLI::RequiredError*>(&error))
    return usageText(command, missingText(failed, error));
  return usageText(command, error.what());
}

std::string leftoverText(const CLI::App& parser, const std::vector<std::string>& left,
                         const CLI::App* others, const std::string& root) {
  // `left` must not be empty.
  const std::string& word = left.front();
  const std::string command = commandPath(parser, root);
  // A lone "-" counts as an argument, not as an option.
  if (!word.starts_with('-') || word == "-")
    return usageText(command, "unexpected arguments: " + joinWords(left));
  std::vector<std::string> names = optionNames(parser);
  if (others)
    for (std::string& name : optionNames(*others)) names.push_back(std::move(name));
  // A value joined to the option is cut off before names are compared: "--stge=code" is looked up
  // as "--stge". Without "=" the whole word is kept.
  const std::string option = word.substr(0, word.find('='));
  return usageText(command, "unknown option '" + option + "'." + didYouMean(option, names));
}

CLI::Validator oneOf(std::vector<std::string> values) {
  // An empty answer means the value is accepted, and other text is the error. The lambda holds its
  // own copy of the values because it is called after oneOf has returned.
  return CLI::Validator(
      [values](std::string& value) -> std::string {
        for (const std::string& allowed : values)
          if (value == allowed) return "";
        std::string list;
        for (const std::string& allowed : values) list += (list.empty() ? "" : ", ") + allowed;
        return "'" + value + "' is not one of " + list + "." + didYouMean(value, values);
      },
      "");
}

std::string optionText(const CLI::Option& option) {
  if (!option.nonpositional()) return option.get_name();
  std::string text = option.get_name(false, true);
  // An option that can take no value shows its names alone, even if it has a type name.
  if (option.get_expected_max() > 0 && !option.get_type_name().empty())
    text += " " + option.get_type_name();
  return text;
}

}  // namespace vantor_cli
