#pragma once

// Usage errors in one style for every command: what is wrong, a suggestion where one is near,
// and where to read the command's usage.
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
class ParseError;
class Validator;
}  // namespace CLI

namespace vantor_cli {

// "COMMAND: MESSAGE. Run 'vantor help COMMAND' for its usage." ("Run 'vantor help' for the
// commands." for an empty command).
std::string usageText(const std::string& command, const std::string& message);

// The parser's error in the same words, for the deepest subcommand of `parser` it was parsing.
// `command` names `parser` itself when it is a command's own (a line of a script), "" when it is
// the tool's.
std::string parseErrorText(const CLI::App& parser, const CLI::ParseError& error,
                           const std::string& command = "");

// Arguments no option or argument of `parser` took: an option names the nearest one there is
// (among those of `parser` and of `others`, as the global options).
std::string leftoverText(const CLI::App& parser, const std::vector<std::string>& left,
                         const CLI::App* others = nullptr, const std::string& command = "");

// A value that is one of `values`: anything else is refused naming them and the nearest.
CLI::Validator oneOf(std::vector<std::string> values);

// How an option shows in messages and manual pages: "MODEL", "-o,--output OUT", "--json".
std::string optionText(const CLI::Option& option);

// The subcommand of `parser` being parsed, and of that one, as deep as they go; `parser` itself
// when none is.
const CLI::App& deepestParsed(const CLI::App& parser);

}  // namespace vantor_cli
