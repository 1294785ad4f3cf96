#pragma once

// A model file loaded with its C++ mapping, and what the host does with it. Each operation is
// the code its command-line command runs (tools/vantor), so both answer alike.

#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include <vantor/mappingmanager.hpp>

#include "CompileCommand.hpp"
#include "Objects.hpp"

namespace vantor_python {

class Model {
 public:
  // Loads the file; the mapping is the saved one, else one the plug-in makes now.
  explicit Model(const std::string& path);

  Object mapping() const { return Object(mapping_->toM(), model_); }
  void save(const std::string& path) const;
  std::string text() const;
  // Edits as the host's editor makes them, telling the mappings.
  void addBlock(const std::string& json) const;
  void removeBlock(const std::string& path) const;

  // The whole-model pass of the mapping (`vantor sync`).
  void sync();
  // The compiled form, as `vantor compile --json` prints it.
  pybind11::object compile(const vantor_cli::CompileRequest& request, bool sync);
  // As `vantor check KIND`: raises the check's diagnostic when it fails.
  void check(const std::string& kind, const vantor_cli::CompileRequest& request) const;
  // The structural checksum's digest, and its items with the digest as `--json` prints them.
  std::string checksum(const vantor_cli::CompileRequest& request) const;
  pybind11::object checksumItems(const vantor_cli::CompileRequest& request) const;
  // What the plug-in answers about the model, as `vantor status --json` prints it.
  pybind11::object status() const;
  // The function-prototype control parameter as `vantor legacy` reads and writes it: a dict in
  // the form of a model file's "legacyFunctionControl" (None for no object).
  pybind11::object legacyGet() const;
  void legacySet(const pybind11::object& object) const;
  void legacyClear() const;
  void legacyDelete() const;
  // The problems of the mapping, one "path: message" each; none when it is ready. `stage` is
  // for the plug-in's runValidation (default "codegen"); `final` compiles as `request` asks and
  // runs its FinalValidation instead, and takes no stage; `fpc` runs the mapping's validateFPC
  // in that mode instead, and takes neither.
  std::vector<std::string> validate(const std::optional<std::string>& stage, bool final,
                                    const std::optional<std::string>& fpc,
                                    const vantor_cli::CompileRequest& request) const;
  // The step function's cached arguments, as `vantor argspecs --json` prints them.
  pybind11::object argspecs() const;
  // As `vantor generate --json`: the summary; a generation with problems raises them.
  pybind11::object generate(const std::string& folder, bool sync, bool dryRun);

 private:
  std::string path_;
  ModelShare model_;
  vn::ModelMapping* mapping_ = nullptr;
  // The file held the mapping, or a whole-model pass has run since.
  bool mappingIsKnown_ = false;
};

// Declares Model in the module.
void defineModel(pybind11::module_& module);

}  // namespace vantor_python
