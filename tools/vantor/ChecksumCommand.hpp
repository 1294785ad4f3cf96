#pragma once

#include <nlohmann/json.hpp>

#include <vantor/checksum.hpp>

#include "Command.hpp"
#include "CompileCommand.hpp"

namespace vantor_cli {

// "checksum MODEL [--print | --json] [--target none|simulation|code] [--accelerated]": compiles
// the model and prints the structural checksum of its mappings.
Command checksumCommand();

// Compiles the model as asked and adds the structural checksum items of its mappings to
// `record`.
void recordChecksum(VNRootBD& model, const CompileRequest& request, vnChecksumInfoRec& record);
// The digest and each item of a record kept in Save mode: description, object, width, value.
nlohmann::ordered_json describeItems(const vnChecksumInfoRec& record);

}  // namespace vantor_cli
