#pragma once

// The editor's page: static files built into the executable (page/), so that the server reads
// nothing from disk and the page fetches nothing from the network.
#include <string_view>

namespace vantor_serve {

struct PageFile {
  std::string_view name;  // "index.html", "grid.js", ...
  std::string_view contentType;
  std::string_view body;
};

// nullptr for a name the page does not have.
const PageFile* findPageFile(std::string_view name);

}  // namespace vantor_serve
