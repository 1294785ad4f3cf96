#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <vantor/qvarray.hpp>

#include "Command.hpp"

namespace vantor_cli {

// Commands on a loaded model and its mapping.
Command showCommand();
Command getCommand();
Command setCommand();
Command callCommand();
Command describeCommand();
Command saveCommand();
// Scripts only: loads the model the commands after it work on.
Command loadCommand();

// What get, set, call and describe do to the session's mapping, for every front end that
// offers them. Paths are those of the command line (PropertyPath.hpp); errors raise the
// diagnostics the commands print.

// The value a path leads to from the mapping; `isList` when it is a whole list property.
struct PathValue {
  qvArray value;
  bool isList = false;
};
PathValue valueAtPath(const Session& session, const std::string& path);
// Sets the property at the path from text read as its declared type (ValueText.hpp).
void setFromText(const Session& session, const std::string& path, const std::string& text);
// Calls [PATH.]METHOD on one object with arguments read as the method's input types; its
// outputs.
std::vector<qvArray> callFromText(const Session& session, const std::string& methodPath,
                                  const std::vector<std::string>& arguments);
// The class of the object (or list) at the path (ClassDescription.hpp).
nlohmann::ordered_json describePath(const Session& session, const std::string& path);

}  // namespace vantor_cli
