#include "ValidateCommand.hpp"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/pluginapi.hpp>

#include "CompileCommand.hpp"
#include "PluginLoader.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

struct ValidateRequest {
  CompileRequest compile;
  std::string stage = "codegen";
  bool final = false;
};

void validate(Session& session, const ValidateRequest& request) {
  const vn::PluginOperations& table = pluginOperations();
  if (request.final) {
    const auto compiled = compileAsAsked(session.model(), request.compile);
    requireOperation(table.FinalValidation,
                     "FinalValidation")(const_cast<VNCompBD*>(compiled.get()));
  } else {
    requireOperation(table.runValidation, "runValidation")(&session.model(), request.stage);
  }
}

// The problems of a failed validation, one "path: message" line each; other diagnostics are
// raised as they are.
void printProblems(const Session& session, const vn::IException& error) {
  const vn::DiagnosticItem& item = error.diagnostic().front();
  if (item.id() != "Vantor:Engine:GXLCGCPPClassGenValidateError" || item.args.size() < 2) throw;
  std::istringstream lines(item.args[1]);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    std::cout << session.modelPath() << ": error: " << line << "\n";
  throw Failure(kExitDiagnostic, "The C++ code mapping of '" + session.modelPath() + "' has " +
                                     std::to_string(count) + " problem" + (count == 1 ? "" : "s") +
                                     ".");
}

}  // namespace

Command validateCommand() {
  return {"validate", "Validate the model's C++ mapping as the host does before code generation",
          Command::Use::OnModel, [](CLI::App& parser, const CommandContext&) -> Action {
            auto request = std::make_shared<ValidateRequest>();
            auto* stage = parser.add_option("--stage", request->stage,
                                            "The point in the build to validate at (codegen)");
            parser
                .add_flag("--final", request->final,
                          "Compile, then validate as at the end of a build (finalvalidation)")
                ->excludes(stage);
            addCompileOptions(parser, request->compile);
            return [request](Session& session) {
              try {
                validate(session, *request);
              } catch (const vn::IException& error) {
                printProblems(session, error);
              }
            };
          }};
}

}  // namespace vantor_cli
