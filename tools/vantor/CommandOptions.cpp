/*
 * Gives commands one shared way to declare their output and JSON options and to act on them later.
 * The add functions bind each option to a field the caller owns, and the parser fills it while
 * parsing, so the field must still exist then. Once the command runs, an empty output path means
 * that no -o was given.
 */
#include "CommandOptions.hpp"

#include <iostream>

#include <CLI/CLI.hpp>

#include <vantor/savedform.hpp>

#include "MappingPrinter.hpp"
#include "Session.hpp"

namespace vantor_cli {

void addOutputOptions(CLI::App& parser, OutputOptions& output, bool required) {
  CLI::Option* option =
      parser
          .add_option("-o,--output", output.path,
                      "Write the model with its mapping here (atomically); - for standard output")
          ->type_name("OUT")
          ->check([](const std::string& path) {
            // An empty text from a check accepts the value. Refusing an empty path here keeps it
            // from looking like no -o at all to writeIfAsked.
            return path.empty() ? std::string("needs a file name, or - for standard output")
                                : std::string();
          });
  if (required) option->required();
  parser.add_flag("--drop-unoffered", output.dropUnofferedValues,
                  "Save even when switched-off features would leave out values the file held");
}

void writeIfAsked(const Session& session, const OutputOptions& output, bool sayNotWritten) {
  if (!output.path.empty())
    session.save(output.path, output.dropUnofferedValues);
  else if (sayNotWritten && session.saysNotices())
    std::cerr << "vantor: not written (no -o)\n";
}

void addJsonFlag(CLI::App& parser, bool& json, const std::string& what) {
  parser.add_flag("--json", json, "Print " + what + " as JSON");
}

void printValue(const Session& session, const qvArray& value, bool isList, bool json,
                const std::string& what) {
  vn::SavedObjects saved(session.mapping());
  if (json)
    std::cout << saved.valueText(value, what) << "\n";
  else
    printTree(value, isList, saved, std::cout);
}

}  // namespace vantor_cli
