#pragma once

#include <optional>
#include <string>

#include "Command.hpp"

class VNRootBD;

namespace vn {
class ModelMapping;
}

namespace vantor_cli {

// The model parameter that holds the function-prototype control object, read and written as the
// host does, through the plug-in's table. Objects are in the form of a model file's
// "legacyFunctionControl" (docs/model-file.md).

// What a read of the parameter gives: the attached object, else one the plug-in builds from the
// mapping; nullopt when there is neither.
std::optional<std::string> readLegacyParameter(VNRootBD& model);
// Writes an object given as text (`sourceName` stands for it in messages); a refusal raises.
void writeLegacyParameter(VNRootBD& model, const std::string& text, const std::string& sourceName);
void clearLegacyParameter(VNRootBD& model);
// Deletes the attached object without taking it over into the mapping.
void deleteLegacyObject(vn::ModelMapping& mapping);

// "legacy get MODEL [--json] | set MODEL OBJECT.json | clear MODEL | delete MODEL [-o OUT]".
Command legacyCommand();

}  // namespace vantor_cli
