#pragma once

#include <span>

// The message catalogue, in four tables kept by the parts of the system that raise the
// messages. `id` is "catalog:key" (the catalog is everything before the last colon); `text`
// is English with {0}, {1}, ... standing for the arguments.
namespace vn::detail {

struct CatalogEntry {
  const char* id;
  const char* text;
};

std::span<const CatalogEntry> hostMessages();
std::span<const CatalogEntry> classSystemMessages();
std::span<const CatalogEntry> mappingMessages();
std::span<const CatalogEntry> codeGenerationMessages();

}  // namespace vn::detail
