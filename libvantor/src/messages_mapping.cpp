// Messages raised by the code mapping and by the command-line host.
#include "catalog.hpp"

namespace vn::detail {

namespace {

constexpr CatalogEntry kMappingMessages[] = {
    {"vantor:cli:PluginLoadFailed", "Cannot load the plug-in '{0}': {1}"},
    {"vantor:cli:PackageNotFound", "The package '{0}' is not known to the class system."},
    {"tessaldictionary:mapping:InvalidPriorityValue",
     "MaxMsgNum and Priority take a whole number in decimal digits."},
    {"tessaldictionary:mapping:WrongValueClass",
     "The property '{0}' takes an object of class '{1}', not a value of class '{2}'."},
};

}  // namespace

std::span<const CatalogEntry> mappingMessages() { return kMappingMessages; }

}  // namespace vn::detail
