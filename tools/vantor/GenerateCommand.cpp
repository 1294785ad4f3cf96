/*
 * Runs code generation for a model hierarchy and reports what came of it, as text or as JSON.
 * generateCommand declares the options and returns an action that calls generateAsAsked, then maps
 * each model name to its file with modelFilesOf so that findings can be printed against files.
 * Warnings are printed first; problems then end the command by a thrown Failure, and only a
 * generation that succeeded reaches the listing of files. The generation, the planned files and
 * the written flag travel together in one GenerateOutcome, which the printing and JSON functions
 * only read.
 */
#include "GenerateCommand.hpp"

#include <filesystem>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "CommandOptions.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

namespace fs = std::filesystem;
using vn::codegen::FileChange;
using vn::codegen::Finding;

// Unchanged leaves the switch and shares the final return, so a value outside the three cases also
// yields a word.
const char* changeWord(FileChange change) {
  switch (change) {
    case FileChange::New:
      return "new";
    case FileChange::Changed:
      return "changed";
    case FileChange::Unchanged:
      break;
  }
  return "unchanged";
}

// A finding names its model, not a file; a model absent from the map is shown by its own name in
// UTF-8, so the message still says where it belongs.
std::string fileOf(const Finding& finding, const std::map<std::u16string, std::string>& files) {
  const auto found = files.find(finding.model);
  return found == files.end() ? vn::utf16ToUtf8(finding.model) : found->second;
}

void addModelFiles(const VNRootBD& model, const fs::path& path,
                   std::map<std::u16string, std::string>& files) {
  // The emplace doubles as the visited check: a model name already present ends the recursion, so
  // a model referenced twice is walked once, a cycle of references terminates, and the first path
  // found is the one kept.
  if (!files.emplace(model.getName(), path.string()).second) return;
  for (const VNBlock* block : model.allBlocks()) {
    const VNRootBD* referenced = block->getReferencedModel();
    if (block->getType() != VN_BLOCK_MODEL_REFERENCE || !referenced) continue;
    // A relative name is resolved against the folder of the referencing file, level by level: from
    // a/top.json, b/mid.json becomes a/b/mid.json, and a relative name in that model starts at
    // a/b.
    const fs::path file = block->spec().modelFile;
    addModelFiles(*referenced, file.is_absolute() ? file : path.parent_path() / file, files);
  }
}

// The written flag belongs to the outcome as a whole: a file with a change reads "would write"
// when it is false, while an unchanged file reads "unchanged" either way.
void printOutcome(const GenerateOutcome& outcome, std::ostream& out) {
  for (const vn::codegen::PlannedFile& file : outcome.files) {
    const bool writes = file.change != FileChange::Unchanged;
    out << (!writes           ? "unchanged "
            : outcome.written ? "wrote "
                              : "would write ")
        << file.path.string() << (writes ? " (" + std::string(changeWord(file.change)) + ")" : "")
        << "\n";
  }
}

void printFindings(const vn::codegen::Generation& generation,
                   const std::map<std::u16string, std::string>& files) {
  // Warnings go to standard error, which keeps standard output parseable when --json is given.
  for (const Finding& warning : generation.warnings)
    std::cerr << fileOf(warning, files) << ": warning: " << warning.line() << "\n";
}

// Each problem goes to standard output, while the count travels in the exception: one problem ends
// in "1 problem.", two in "2 problems."
[[noreturn]] void failWithProblems(const vn::codegen::Generation& generation,
                                   const std::map<std::u16string, std::string>& files,
                                   const std::string& path) {
  for (const std::string& line : problemLines(generation, files)) std::cout << line << "\n";
  const std::size_t count = generation.problems.size();
  throw Failure(kExitDiagnostic, "Nothing was generated for '" + path +
                                     "': " + std::to_string(count) + " problem" +
                                     (count == 1 ? "" : "s") + ".");
}

}  // namespace

std::map<std::u16string, std::string> modelFilesOf(const VNRootBD& model, const std::string& path) {
  std::map<std::u16string, std::string> files;
  addModelFiles(model, path, files);
  return files;
}

GenerateOutcome generateAsAsked(VNRootBD& model, bool mappingIsKnown,
                                const GenerateRequest& request) {
  // This check comes before generateCode, so a model without its own mapping is refused before
  // anything is generated.
  if (!mappingIsKnown && !request.sync)
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:codegen", "NoCppMapping",
                                                             {vn::utf16ToUtf8(model.getName())}));
  GenerateOutcome outcome;
  outcome.generation = vn::codegen::generateCode(model, {.sync = request.sync});
  // A failed generation returns with no files and written still false, before any file is planned
  // or written.
  if (!outcome.generation.succeeded()) return outcome;
  if (request.dryRun) {
    outcome.files = vn::codegen::planFiles(outcome.generation, request.folder);
  } else {
    outcome.files = vn::codegen::writeFiles(outcome.generation, request.folder);
    outcome.written = true;
  }
  return outcome;
}

std::vector<std::string> problemLines(const vn::codegen::Generation& generation,
                                      const std::map<std::u16string, std::string>& files) {
  std::vector<std::string> lines;
  for (const Finding& problem : generation.problems)
    lines.push_back(fileOf(problem, files) + ": error: " + problem.line());
  return lines;
}

nlohmann::ordered_json describeOutcome(const GenerateOutcome& outcome,
                                       const std::map<std::u16string, std::string>& files) {
  nlohmann::ordered_json written = nlohmann::ordered_json::array();
  for (const vn::codegen::PlannedFile& file : outcome.files)
    written.push_back({{"path", file.path.string()},
                       {"change", changeWord(file.change)},
                       {"written", outcome.written && file.change != FileChange::Unchanged}});
  nlohmann::ordered_json classes = nlohmann::ordered_json::array();
  for (const vn::codegen::GeneratedClass& generated : outcome.generation.classes)
    classes.push_back({{"model", vn::utf16ToUtf8(generated.model)},
                       {"class", generated.qualifiedName},
                       {"header", generated.header},
                       {"source", generated.source},
                       {"checksum", generated.checksum}});
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const Finding& warning : outcome.generation.warnings)
    warnings.push_back(
        {{"file", fileOf(warning, files)}, {"path", warning.path}, {"message", warning.message}});
  return {{"dryRun", !outcome.written},
          {"files", std::move(written)},
          {"classes", std::move(classes)},
          {"warnings", std::move(warnings)}};
}

Command generateCommand() {
  return {"generate",
          "Generate the C++ classes of the model and the models it references",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            struct Arguments {
              GenerateRequest request;
              bool json = false;
            };
            // The parser stores into these fields by reference and the action reads them after
            // parsing, so shared ownership keeps them alive past this lambda.
            auto arguments = std::make_shared<Arguments>();
            parser.add_option("-o,--output", arguments->request.folder, "The folder to write into")
                ->required()
                ->check([](const std::string& folder) {
                  // CLI11 takes an empty string as a pass and any other as the error text.
                  return folder.empty() ? std::string("needs a folder") : std::string();
                });
            parser.add_flag("--sync", arguments->request.sync,
                            "Bring each model's C++ mapping in line with it first, as sync does");
            parser.add_flag("--dry-run", arguments->request.dryRun,
                            "List the files that would be written, writing nothing");
            parser.add_flag("--json", arguments->json, "Print a summary as JSON");
            return [arguments](Session& session) {
              VNRootBD& model = session.model();
              const GenerateOutcome outcome =
                  generateAsAsked(model, session.mappingIsKnown(), arguments->request);
              // This comes before the outcome is checked, so the session is told of the sync also
              // when the generation reports problems.
              if (arguments->request.sync) session.noteMappingSynced();
              const auto files = modelFilesOf(model, session.modelPath());
              printFindings(outcome.generation, files);
              if (!outcome.generation.succeeded())
                failWithProblems(outcome.generation, files, session.modelPath());
              if (arguments->json)
                std::cout << describeOutcome(outcome, files).dump(2) << "\n";
              else
                printOutcome(outcome, std::cout);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor generate examples/controller.model.json --dry-run -o generated"};
}

}  // namespace vantor_cli
