#pragma once

// The saved form of a model's mappings: the objects reachable from each mapping through the
// properties their classes offer, each written once.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/jsontree.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/qvarray.hpp"

namespace vn::detail {

// Creates the saved mapping in `model` through its key's factory, creates the other objects
// through their classes' constructors, sets the saved properties in order (lists append) and
// calls postLoadFromMDLFile. Errors name the position in the file.
void loadMapping(VNRootBD& model, const SourceText& source, const JsonValue& saved);

// A new object of the class with its properties set, in order, from their saved values (an
// object of property values, as "properties" of a saved object holds them).
qvArray newObject(const SourceText& source, const JsonValue& properties,
                  std::string_view className);

}  // namespace vn::detail
