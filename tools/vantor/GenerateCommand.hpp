#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <vantor/codegeneration.hpp>

#include "Command.hpp"

class VNRootBD;

namespace vantor_cli {

// "generate MODEL -o DIR [--sync] [--dry-run] [--json]": the C++ classes of the model and the
// models it references, written into DIR (docs/code-generation.md).
Command generateCommand();

struct GenerateRequest {
  std::string folder;
  bool sync = false;
  bool dryRun = false;
};

// What a generation did: the generation, and each file's path and change in the folder.
struct GenerateOutcome {
  vn::codegen::Generation generation;
  std::vector<vn::codegen::PlannedFile> files;
  bool written = false;
};

// The file each model of the hierarchy comes from, by model name: the top model's path as given,
// a referenced model's as its model-reference block names it, beside the file that references it.
std::map<std::u16string, std::string> modelFilesOf(const VNRootBD& model, const std::string& path);

// Generates as `vantor generate` does and, unless a dry run is asked, writes the files. A model
// whose mapping is not its own yet (`mappingIsKnown` false: its file held none, and no sync
// has run) needs `sync`, else it raises "vantor:codegen:NoCppMapping". Problems are in the
// outcome's generation, and nothing is written then.
GenerateOutcome generateAsAsked(VNRootBD& model, bool mappingIsKnown,
                                const GenerateRequest& request);

// The problems as `vantor validate` prints them: "FILE: error: path: message", one a line.
std::vector<std::string> problemLines(const vn::codegen::Generation& generation,
                                      const std::map<std::u16string, std::string>& files);
// A summary: the folder, each file with its change, each class with its checksum, the warnings.
nlohmann::ordered_json describeOutcome(const GenerateOutcome& outcome,
                                       const std::map<std::u16string, std::string>& files);

}  // namespace vantor_cli
