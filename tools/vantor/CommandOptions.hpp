#pragma once

// Options and output that several commands share.
#include <string>

#include <vantor/qvarray.hpp>

namespace CLI {
class App;
}

namespace vantor_cli {

class Session;

inline constexpr const char* kPathHelp =
    "Dot-separated properties, list indices from 1: A(1).B; empty for the mapping";

// -o OUT ("-": standard output) and --drop-unoffered.
struct OutputOptions {
  std::string path;
  bool dropUnofferedValues = false;
};
void addOutputOptions(CLI::App& parser, OutputOptions& output, bool required);
// Writes the model when -o was given. Otherwise, when `sayNotWritten` (a command that changed
// the model, on the command line) and without --quiet, says on standard error that nothing was
// written.
void writeIfAsked(const Session& session, const OutputOptions& output, bool sayNotWritten);

// --json: print `what` as JSON instead of text.
inline constexpr const char* kSavedValues = "values exactly, in the saved form of a model file,";
void addJsonFlag(CLI::App& parser, bool& json, const std::string& what = kSavedValues);
// Prints a value as JSON or as a tree (MappingPrinter.hpp); `what` names it in messages.
void printValue(const Session& session, const qvArray& value, bool isList, bool json,
                const std::string& what);

}  // namespace vantor_cli
