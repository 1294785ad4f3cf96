#pragma once

// The host's code generator: the C++ classes that a model's C++ code mapping describes, for the
// model and every model it references. It reads the plug-in only as the host's generator does:
// through the class system, the installed table of plug-in operations, the model mapping's
// hooks, the compiled model, the validation entry points and the structural checksum.
// docs/code-generation.md tells what the code holds for each setting.
#include <filesystem>
#include <string>
#include <vector>

#include "vantor/export.hpp"

class VNRootBD;

namespace vn::codegen {

// One generated file: its name (no folder: "TorqueController.hpp") and its whole text.
struct GeneratedFile {
  std::string name;
  std::string text;
};

// Something the generation found in a model: as `vantor validate` prints a problem, the path of
// the mapping object concerned ("Inports(1).MessageCustomization.QueueName"; empty for the
// model as a whole) and the message.
struct Finding {
  std::u16string model;  // the model's name
  std::string path;
  std::string message;

  // "path: message", or the message alone.
  std::string line() const { return path.empty() ? message : path + ": " + message; }
};

// One generated class.
struct GeneratedClass {
  std::u16string model;
  std::string name;           // "TorqueController"
  std::string qualifiedName;  // "drive::TorqueController"
  std::string header;         // file names
  std::string source;
  std::string checksum;  // the structural checksum the header records
};

// What a generation gives: the files in memory, or the problems that stopped it.
struct VANTOR_API Generation {
  // In writing order: each class's header and source, the referencing classes first, then the
  // DDS message type's IDL when a class has DDS ports. Empty when there are problems.
  std::vector<GeneratedFile> files;
  std::vector<GeneratedClass> classes;
  // Every problem found, model by model; the generation made no file when there is one.
  std::vector<Finding> problems;
  // What the code does otherwise than a setting asks (a message port that a prototype names as
  // an argument is no queue or reader); the files are made.
  std::vector<Finding> warnings;

  bool succeeded() const { return problems.empty(); }
  // The file of that name, or nullptr.
  const GeneratedFile* file(std::string_view name) const;
};

struct GenerationOptions {
  // Runs the whole-model pass on each model first (CppModelMapping::sync, as `vantor sync`
  // does), giving a model without a C++ code mapping the one the registered factory makes.
  // Without it a model without one is a problem.
  bool sync = false;
  // Compiles as the host does before it generates code, which runs each mapping's compile-time
  // pass (true); or compiles alone, leaving every mapping as it is (a preview of the current
  // mapping).
  bool compileTimePass = true;
};

// The in-memory generation: compiles the model and the models it references for code
// generation, validates each as the host does, and makes the text of every file, writing
// nothing. Deterministic: the same models and mappings give the same texts. Problems are
// answered, not raised; what raises is an internal error.
VANTOR_API Generation generateCode(VNRootBD& model, const GenerationOptions& options = {});

// What writing a generation does to one file of a folder.
enum class FileChange { New, Changed, Unchanged };

struct PlannedFile {
  std::filesystem::path path;
  FileChange change;
};

// What writeFiles would do, file by file, without writing. A folder that is no folder, or that
// cannot be made or written, raises "vantor:codegen:CannotWriteFolder"; a file that cannot be
// read to compare raises "vantor:codegen:CannotReadFile".
VANTOR_API std::vector<PlannedFile> planFiles(const Generation& generation,
                                              const std::filesystem::path& folder);
// Writes the new and changed files into the folder (made when missing), each through a
// temporary file and a rename as model files are saved; an unchanged file is not touched, so
// that it keeps its time stamp. The folder is checked before any file is written; what raises
// names the file ("vantor:modelfile:CannotWrite", "NotARegularFile").
VANTOR_API std::vector<PlannedFile> writeFiles(const Generation& generation,
                                               const std::filesystem::path& folder);

}  // namespace vn::codegen
