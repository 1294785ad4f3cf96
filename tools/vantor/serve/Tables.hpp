#pragma once

// The editor's tables: one row per function, per port, per data category, and the class
// reference, each cell with its value, how the page changes it (a set or a call of the command
// line, by property path) and, where the mapping answers them, its allowed values. Rows are
// built only for the part of a table the page shows.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace vantor_cli {
class Session;
}

namespace vantor_serve {

struct RowsRequest {
  std::string table;  // functions, inports, outports, defaults, class
  std::size_t offset = 0;
  std::size_t count = 100;
  // Rows any of whose cells holds this text, letter case aside; "" for every row.
  std::string filter;
};

// {"table", "columns": [{"key", "title"}], "total", "offset", "rows": [{"path", "cells"}]}:
// `total` counts the rows the filter keeps. An unknown table raises a diagnostic.
nlohmann::ordered_json tableRows(const vantor_cli::Session& session, const RowsRequest& request);

// Where the page shows what a property path names, as validation problems give them:
// {"table", "row", "column"} (row counted from 0 without a filter), or null when no table
// shows it.
nlohmann::ordered_json locateInTables(const vantor_cli::Session& session, const std::string& path);

}  // namespace vantor_serve
