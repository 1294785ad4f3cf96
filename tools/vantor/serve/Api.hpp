#pragma once

// The editor's JSON API: each command calls the command functions of the command line on the
// session's model, one request at a time. Reads are GET with their arguments in the query;
// changes are POST with a JSON body that names the revision they were made against.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "EditSession.hpp"
#include "ModelLock.hpp"

namespace vantor_serve {

struct ApiRequest {
  std::string method;   // GET or POST
  std::string command;  // what follows /api/
  std::map<std::string, std::string> query;
  std::string body;
};

struct ApiAnswer {
  int status = 200;
  nlohmann::ordered_json body;
};

class Api {
 public:
  Api(EditSession& edits, ModelLock& lock) : edits_(edits), lock_(lock) {}

  // 200 with the command's answer; 400 with the diagnostic vantor prints for a malformed
  // request, an unknown command, path or method, or a value the mapping refuses; 405 for a
  // read sent as a change or the other way round; 409 for a change against an old revision;
  // 503 when the model stays busy with another request.
  ApiAnswer answer(const ApiRequest& request);

 private:
  EditSession& edits_;
  ModelLock& lock_;
};

}  // namespace vantor_serve
