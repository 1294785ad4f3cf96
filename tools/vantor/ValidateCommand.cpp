/*
 * Validates the model's C++ mapping and turns a failed validation into a list of problems.
 * validate picks one of three ways to run it, each of which reports failure by throwing.
 * validationProblems catches that and lets problemsOf split the diagnostic's text into lines. The
 * command then prints them through printProblems, which ends in a Failure when there are some, so
 * that a mapping with problems fails the command.
 */
#include "ValidateCommand.hpp"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/pluginapi.hpp>

#include "CommandOptions.hpp"
#include "PluginLoader.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

constexpr const char* kMappingKey = "CppModelMapping";

void validateFPC(const VNRootBD& model, const std::string& mode) {
  vn::ModelMapping* mapping = model.getMappingManager().getActiveModelMapping(kMappingKey);
  if (!mapping) throw Failure(kExitDiagnostic, "The model has no C++ code mapping to validate.");
  mapping->validateFPC(mode);
}

void validate(VNRootBD& model, const ValidateRequest& request) {
  const vn::PluginOperations& table = pluginOperations();
  // The order decides when a caller sets more than one field: `fpc` wins over `final`, and `stage`
  // counts only when neither is set. The command's options exclude each other, but a request built
  // in code is not checked.
  if (!request.fpc.empty()) {
    validateFPC(model, request.fpc);
  } else if (request.final) {
    // The local keeps hold of the compiled model while the operation works on it through a bare
    // pointer.
    const auto compiled = compileAsAsked(model, request.compile);
    requireOperation(table.FinalValidation,
                     "FinalValidation")(const_cast<VNCompBD*>(compiled.get()));
  } else {
    requireOperation(table.runValidation, "runValidation")(&model, request.stage);
  }
}

// The lines of a failed validation's answer; a diagnostic of another kind, or one without a
// line, is raised again.
std::vector<std::string> problemsOf(const vn::IException& error) {
  const vn::DiagnosticItem& item = error.diagnostic().front();
  // The bare throw raises the exception being handled, so problemsOf may be called only from
  // inside a catch block.
  if (item.id() != "Vantor:Engine:GXLCGCPPClassGenValidateError" || item.args.size() < 2) throw;
  std::vector<std::string> problems;
  // The item's second argument holds one problem a line: "a: x\nb: y" gives two.
  std::istringstream lines(item.args[1]);
  for (std::string line; std::getline(lines, line);) problems.push_back(line);
  // A failure with an empty text is raised again, because an empty list would read as a mapping
  // that passed.
  if (problems.empty()) throw;
  return problems;
}

void printProblems(const Session& session, const std::vector<std::string>& problems, bool json) {
  // Printed before the test for an empty list, so a mapping that passes still answers {"problems":
  // []}. Without JSON it prints nothing.
  if (json) std::cout << nlohmann::ordered_json{{"problems", problems}}.dump(2) << "\n";
  if (problems.empty()) return;
  for (const std::string& problem : problems)
    if (!json) std::cout << session.modelPath() << ": error: " << problem << "\n";
  const std::size_t count = problems.size();
  throw Failure(kExitDiagnostic, "The C++ code mapping of '" + session.modelPath() + "' has " +
                                     std::to_string(count) + " problem" + (count == 1 ? "" : "s") +
                                     ".");
}

}  // namespace

std::vector<std::string> validationProblems(VNRootBD& model, const ValidateRequest& request) {
  try {
    validate(model, request);
  } catch (const vn::IException& error) {
    return problemsOf(error);
  }
  return {};
}

Command validateCommand() {
  return {"validate",
          "Validate the model's C++ mapping as the host does before code generation",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            // The parser writes into the request after this function has returned, and the action
            // holds a share of it so that it is still there to read.
            auto request = std::make_shared<ValidateRequest>();
            auto json = std::make_shared<bool>(false);
            auto* stage = parser.add_option("--stage", request->stage,
                                            "The point in the build to validate at (codegen)");
            auto* final =
                parser
                    .add_flag("--final", request->final,
                              "Compile, then validate as at the end of a build (finalvalidation)")
                    ->excludes(stage);
            parser
                .add_option("--fpc", request->fpc,
                            "Validate through the mapping's validateFPC in this mode; codegen "
                            "also checks the step function's arguments")
                ->check([](const std::string& mode) {
                  // An empty mode has to be refused here: validate takes an empty `fpc` as not
                  // given and would quietly run the plug-in's runValidation instead.
                  return mode.empty() ? std::string("the mode is empty") : std::string();
                })
                ->excludes(stage, final);
            addCompileOptions(parser, request->compile);
            addJsonFlag(parser, *json, "the problems");
            return [request, json](Session& session) {
              printProblems(session, validationProblems(session.model(), *request), *json);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor validate examples/controller.model.json --final"};
}

}  // namespace vantor_cli
