#pragma once

// The saved form of a model's mappings: the objects reachable from each mapping through the
// properties their classes offer, each written once.
#include <nlohmann/json.hpp>

#include "files/jsontree.hpp"

class VNRootBD;

namespace vn {
class ModelMapping;
}

namespace vn::detail {

// {"key": ..., "objects": [{"id", "class", "properties"}, ...]}; the mapping is object 1.
nlohmann::ordered_json saveMapping(const ModelMapping& mapping);

// Creates the saved mapping in `model` through its key's factory, creates the other objects
// through their classes' constructors, sets the saved properties in order (lists append) and
// calls postLoadFromMDLFile. Errors name the position in the file.
void loadMapping(VNRootBD& model, const SourceText& source, const JsonValue& saved);

}  // namespace vn::detail
