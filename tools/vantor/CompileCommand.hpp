#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <vantor/compiledmodel.hpp>

#include "Command.hpp"

namespace vantor_cli {

// What `vantor compile` asks of the compile step.
struct CompileRequest {
  std::string target = "none";
  bool accelerated = false;
};

void addCompileOptions(CLI::App& command, CompileRequest& request);
// "compile MODEL [--target none|simulation|code] [--accelerated] [--sync] [--json] [-o OUT]":
// the compile the host runs before it generates code, the model's C++ mapping following the
// compiled form.
Command compileCommand();
// The host's compile options for a request; a target of another name raises
// std::invalid_argument.
vn::CompileOptions compileOptionsOf(const CompileRequest& request);
// Compiles the model as asked; a target of another name raises std::invalid_argument.
std::shared_ptr<const VNCompBD> compileAsAsked(VNRootBD& model, const CompileRequest& request);
// The same for code generation: the model's mappings then follow the compiled form
// (vn::compileForCodeGeneration).
std::shared_ptr<const VNCompBD> compileForCodeGenerationAsAsked(VNRootBD& model,
                                                                const CompileRequest& request);
// Prints a compiled form: as text, or as JSON.
void printCompiled(const VNCompBD& compiled, bool json, std::ostream& out);

// A compiled model: rates with TIDs and kinds, tasks with identifiers and flags, reset events,
// compiled functions and model references.
nlohmann::ordered_json describeCompiled(const VNCompBD& compiled);
void printCompiled(const nlohmann::ordered_json& compiled, std::ostream& out);

}  // namespace vantor_cli
