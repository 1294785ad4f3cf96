/*
 * Answers one request about the model being edited. Api::answer looks the command up in kCommands,
 * checks the request's method, wraps the request in a Call, takes the lock and runs the command's
 * function, which returns JSON. Reads take their input from the query. Changes come by POST with a
 * JSON body and name the revision they were made against, which EditSession receives with the
 * edit. Failures travel as exceptions and become a status at the end: 409 for a stale revision,
 * 405 for the wrong method, 503 for a busy server and 400 for the rest.
 */
#include "Api.hpp"

#include <array>
#include <charconv>
#include <functional>
#include <vector>

#include <vantor/checksum.hpp>
#include <vantor/classsystem.hpp>
#include <vantor/codegeneration.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/prototype.hpp>
#include <vantor/savedform.hpp>

#include "ChecksumCommand.hpp"
#include "CompileCommand.hpp"
#include "ModelCommands.hpp"
#include "PropertyPath.hpp"
#include "Session.hpp"
#include "SyncCommand.hpp"
#include "Tables.hpp"
#include "ValidateCommand.hpp"
#include "Words.hpp"

namespace vantor_serve {

namespace {

using nlohmann::ordered_json;
using vantor_cli::Failure;
using vantor_cli::kExitDiagnostic;

// A request that is no well-formed command: answered 400 like a diagnostic.
[[noreturn]] void malformed(const std::string& why) {
  throw Failure(kExitDiagnostic, "malformed request: " + why);
}

// One request as a command sees it.
class Call {
 public:
  // Keeps a reference to the request, which must outlive the Call. For a method other than POST
  // the body stays null, and the accessors that need a field then find none and refuse the
  // request.
  Call(EditSession& edits, const ApiRequest& request) : edits_(edits), request_(request) {
    if (request.method != "POST") return;
    try {
      body_ = nlohmann::json::parse(request.body);
    } catch (const nlohmann::json::parse_error& error) {
      malformed(std::string("the body is no JSON: ") + error.what());
    }
    if (!body_.is_object()) malformed("the body is not a JSON object");
  }

  EditSession& edits() const { return edits_; }
  vantor_cli::Session& session() const { return edits_.session(); }

  std::string query(const std::string& name, const std::string& fallback = "") const {
    const auto found = request_.query.find(name);
    // The fallback is for an absent name only: "table=" gives an empty text, not the fallback.
    // queryNumber differs and treats an empty text as absent.
    return found == request_.query.end() ? fallback : found->second;
  }
  std::size_t queryNumber(const std::string& name, std::size_t fallback) const {
    const std::string text = query(name);
    if (text.empty()) return fallback;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "12x" reads as 12 without an error but stops before the end, while a
    // number too large for the type or a leading "-" sets the error.
    if (error != std::errc() || end != text.data() + text.size())
      malformed("'" + name + "' must be a whole number, not '" + text + "'");
    return value;
  }

  std::uint64_t revision() const {
    const auto found = body_.find("revision");
    // The JSON parser marks whole numbers from 0 up as unsigned, so -1, 1.5 and "3" are refused
    // here.
    if (found == body_.end() || !found->is_number_unsigned())
      malformed("a change names the revision it was made against: \"revision\": N");
    return found->get<std::uint64_t>();
  }
  std::string text(const char* field) const {
    const auto found = body_.find(field);
    if (found == body_.end() || !found->is_string())
      malformed(std::string("\"") + field + "\" must be a text");
    return found->get<std::string>();
  }
  std::vector<std::string> texts(const char* field) const {
    const auto found = body_.find(field);
    // An absent field means an empty list, so a method without arguments need not send one. A
    // field of the wrong type is still refused.
    if (found == body_.end()) return {};
    if (!found->is_array()) malformed(std::string("\"") + field + "\" must be a list of texts");
    std::vector<std::string> out;
    for (const auto& item : *found) {
      if (!item.is_string()) malformed(std::string("\"") + field + "\" must be a list of texts");
      out.push_back(item.get<std::string>());
    }
    return out;
  }

 private:
  EditSession& edits_;
  const ApiRequest& request_;
  nlohmann::json body_;
};

ordered_json stateOf(const EditSession& edits) {
  return {{"revision", edits.revision()},
          {"unsaved", edits.unsaved()},
          {"canUndo", edits.canUndo()},
          {"canRedo", edits.canRedo()}};
}

// A value in the saved encoding of model files, as JSON.
ordered_json savedValue(const vantor_cli::Session& session, const qvArray& value,
                        const std::string& what) {
  vn::SavedObjects saved(session.mapping());
  // The encoder gives text, which is parsed again so that the value nests in the answer as JSON
  // and not as a quoted string.
  return ordered_json::parse(saved.valueText(value, what));
}

// Runs a change and answers the state after it, with the events it fired.
ordered_json change(Call& call, const std::function<void()>& edit) {
  // Read before anything runs, so a request without a revision is refused with the model
  // untouched.
  const std::uint64_t basedOn = call.revision();
  std::vector<std::string> events;
  EditResult result;
  {
    // The capture covers the edit and nothing else, and its events are copied out before the block
    // ends it.
    const vantor_cli::EventCapture capture(call.session());
    result = call.edits().edit(basedOn, edit);
    events = capture.events();
  }
  // Taken after the edit, so the answer carries the revision the client must name in its next
  // change.
  ordered_json answer = stateOf(call.edits());
  answer["changed"] = result.changed;
  answer["events"] = events;
  return answer;
}

ordered_json state(Call& call) {
  ordered_json answer = stateOf(call.edits());
  answer["model"] = call.session().modelPath();
  answer["savesTo"] = call.edits().savePath();
  return answer;
}

ordered_json describe(Call& call) {
  return {{"revision", call.edits().revision()},
          {"class", vantor_cli::describePath(call.session(), call.query("path"))}};
}

ordered_json get(Call& call) {
  const std::string path = call.query("path");
  const vantor_cli::PathValue read = vantor_cli::valueAtPath(call.session(), path);
  return {{"revision", call.edits().revision()},
          {"isList", read.isList},
          {"value", savedValue(call.session(), read.value, path)}};
}

ordered_json rows(Call& call) {
  // Without query values this gives the first 100 rows of "functions". A larger count is cut to
  // 1000, which bounds one answer; the rest is reached through the offset.
  ordered_json answer = tableRows(
      call.session(), {.table = call.query("table", "functions"),
                       .offset = call.queryNumber("offset", 0),
                       .count = std::min<std::size_t>(call.queryNumber("count", 100), 1000),
                       .filter = call.query("filter")});
  answer["revision"] = call.edits().revision();
  return answer;
}

ordered_json validate(Call& call) {
  ordered_json problems = ordered_json::array();
  // Left at its defaults, the request asks for the plug-in's runValidation at "codegen".
  const vantor_cli::ValidateRequest codegen;
  for (const std::string& line : vantor_cli::validationProblems(call.session().model(), codegen)) {
    // Splits at the first ": ", so a message may hold more of them: "Out1: bad name: x" gives the
    // path "Out1" and the message "bad name: x". A line without one is all message, with an empty
    // path.
    const std::size_t colon = line.find(": ");
    const std::string path = colon == std::string::npos ? "" : line.substr(0, colon);
    problems.push_back({{"path", path},
                        {"message", colon == std::string::npos ? line : line.substr(colon + 2)},
                        {"at", locateInTables(call.session(), path)}});
  }
  return {{"revision", call.edits().revision()}, {"problems", std::move(problems)}};
}

ordered_json checksum(Call& call) {
  vnChecksumInfoRec record(vn::ChecksumMode::Digest);
  // Fills the record in place, so it must come before digest() is read.
  vantor_cli::recordChecksum(call.session().model(), {}, record);
  return {{"revision", call.edits().revision()}, {"checksum", record.digest()}};
}

// The entry of a list whose property answers `wanted`, with its name and code function name.
ordered_json entryFor(const vantor_cli::Session& session, const char* list, const char* property,
                      const ordered_json& wanted) {
  const qvArray entries = vantor_cli::valueAtPath(session, list).value;
  // A list that holds no objects has no entry to offer. The null becomes a JSON null in the lane.
  if (entries.type() != qvArray::Type::Object) return nullptr;
  vn::SavedObjects saved(session.mapping());
  for (std::size_t i = 0; i < entries.numel(); ++i) {
    const qvArray entry = entries.objectAt(i).toM();
    // Values are compared in their saved encoding, so `wanted` must be in it too: an int32 of 3 is
    // matched by {"int32": 3}, not by a plain 3. The first match wins.
    if (ordered_json::parse(saved.valueText(vn::mi::getProperty(entry, property), property)) !=
        wanted)
      continue;
    // Paths count entries from 1 while objectAt counts from 0, so i = 0 is named
    // "OutputFunctionMappings(1)".
    return {{"entry", list + std::string("(") + std::to_string(i + 1) + ")"},
            {"name", vn::mi::getProperty(entry, "VantorFunctionName").toUtf8()},
            {"code", vn::mi::callMethod("getCodeFunctionName", {entry}).at(0).toUtf8()}};
  }
  return nullptr;
}

// The compiled rates, each a lane of the task picture with the function the mapping gives it:
// a periodic function by the identifier of the rate's task, a reset function by its event.
ordered_json tasks(Call& call) {
  vantor_cli::Session& session = call.session();
  // The hold on the compiled model ends with this statement; what follows works from its JSON
  // description.
  const ordered_json compiled =
      vantor_cli::describeCompiled(*vantor_cli::compileAsAsked(session.model(), {}));
  ordered_json lanes = ordered_json::array();
  for (const ordered_json& rate : compiled["rates"]) {
    ordered_json lane = rate;
    // Set first so that the key is present even when no task has the rate's tid.
    lane["function"] = nullptr;
    for (const ordered_json& task : compiled["tasks"]) {
      // The loop does not stop at a match, so if several tasks share the tid the last one gives
      // the name and the function.
      if (task["tid"] != rate["tid"]) continue;
      lane["task"] = task["name"];
      lane["function"] =
          entryFor(session, "OutputFunctionMappings", "Id", ordered_json{{"int32", task["id"]}});
    }
    // Runs after the task loop on purpose: for a rate with an identifier the reset function
    // replaces what the loop found, even when the lookup gives null.
    if (rate.contains("identifier"))
      lane["function"] =
          entryFor(session, "ResetFunctions", "VantorFunctionName", rate["identifier"]);
    lanes.push_back(std::move(lane));
  }
  return {{"revision", call.edits().revision()},
          {"multitasking", compiled["multitasking"]},
          {"fundamentalStep", compiled["fundamentalStep"]},
          {"lanes", std::move(lanes)}};
}

// A prototype as the user types it: the host's parser's answer, without changing anything. A
// text without "(" is a code function name alone.
ordered_json prototype(Call& call) {
  const std::string text = call.query("text");
  ordered_json answer = {{"revision", call.edits().revision()}, {"text", text}};
  // An empty text takes this way as well. The answer then has "ok" but neither "name" nor
  // "arguments".
  if (text.find('(') == std::string::npos) {
    answer["ok"] = true;
    return answer;
  }
  try {
    const vn::prototype::Prototype parsed = vn::prototype::parse(text);
    answer["ok"] = true;
    answer["name"] = parsed.name;
    ordered_json arguments = ordered_json::array();
    for (const vn::prototype::Argument& argument : parsed.arguments)
      arguments.push_back({{"name", argument.name},
                           {"qualifier", argument.qualifier},
                           {"category", argument.category}});
    answer["arguments"] = std::move(arguments);
  } catch (const vn::IException& error) {
    // A text that does not parse is a normal result here, so the request still succeeds with
    // status 200 and carries the parser's message. Left uncaught, the exception would become a
    // 400.
    answer["ok"] = false;
    answer["error"] = error.what();
  }
  return answer;
}

ordered_json findings(const std::vector<vn::codegen::Finding>& found) {
  ordered_json lines = ordered_json::array();
  for (const vn::codegen::Finding& finding : found) lines.push_back(finding.line());
  return lines;
}

// The code the host's generator makes of the mapping as it stands, in memory: the mapping's
// compile-time pass does not run, so that the preview changes nothing.
ordered_json preview(Call& call) {
  // Problems do not fail the request: they are listed beside whatever files were generated.
  const vn::codegen::Generation generation =
      vn::codegen::generateCode(call.session().model(), {.sync = false, .compileTimePass = false});
  ordered_json files = ordered_json::array();
  for (const vn::codegen::GeneratedFile& file : generation.files)
    files.push_back({{"name", file.name}, {"text", file.text}});
  return {{"revision", call.edits().revision()},
          {"files", std::move(files)},
          {"problems", findings(generation.problems)},
          {"warnings", findings(generation.warnings)}};
}

ordered_json set(Call& call) {
  // Both fields are read before change() starts, so a malformed request never begins an edit.
  const std::string path = call.text("path"), value = call.text("value");
  return change(call, [&] { vantor_cli::setFromText(call.session(), path, value); });
}

ordered_json callMethod(Call& call) {
  const std::string method = call.text("method");
  const std::vector<std::string> arguments = call.texts("arguments");
  // Filled inside the edit and encoded after it, since change() itself returns only the state. If
  // the call throws, this answer is never built.
  std::vector<qvArray> outputs;
  ordered_json answer =
      change(call, [&] { outputs = vantor_cli::callFromText(call.session(), method, arguments); });
  ordered_json shown = ordered_json::array();
  for (const qvArray& output : outputs) shown.push_back(savedValue(call.session(), output, method));
  answer["outputs"] = std::move(shown);
  return answer;
}

ordered_json sync(Call& call) {
  return change(call, [&] { vantor_cli::syncMapping(call.session()); });
}

ordered_json compile(Call& call) {
  // Runs as an edit, with a revision and captured events, unlike the compile in tasks(), which is
  // part of a read.
  return change(call,
                [&] { vantor_cli::compileForCodeGenerationAsAsked(call.session().model(), {}); });
}

ordered_json undo(Call& call) {
  // Goes to the edit session directly instead of through change(), so the answer has no "changed"
  // or "events".
  call.edits().undo(call.revision());
  return stateOf(call.edits());
}

ordered_json redo(Call& call) {
  call.edits().redo(call.revision());
  return stateOf(call.edits());
}

ordered_json save(Call& call) {
  // Saving needs the current revision like an edit does, so a client with an old view is not left
  // believing its own state was saved.
  call.edits().save(call.revision());
  ordered_json answer = stateOf(call.edits());
  answer["savedTo"] = call.edits().savePath();
  return answer;
}

struct CommandSpec {
  const char* name;
  // True for a command that must come by POST, false for one that must not.
  bool change;
  // A plain function pointer, so a command gets everything it needs from the Call.
  ordered_json (*run)(Call&);
};

// The size must be raised with each new entry. Too many entries do not compile, while too few
// leave empty ones at the end whose null name commandNamed cannot compare.
constexpr std::array<CommandSpec, 16> kCommands = {{
    {"state", false, state},
    {"describe", false, describe},
    {"get", false, get},
    {"rows", false, rows},
    {"validate", false, validate},
    {"checksum", false, checksum},
    {"tasks", false, tasks},
    {"prototype", false, prototype},
    {"preview", false, preview},
    {"set", true, set},
    {"call", true, callMethod},
    {"sync", true, sync},
    {"compile", true, compile},
    {"undo", true, undo},
    {"redo", true, redo},
    {"save", true, save},
}};

const CommandSpec& commandNamed(const std::string& name) {
  std::vector<std::string> names;
  for (const CommandSpec& spec : kCommands) {
    if (name == spec.name) return spec;
    // Collected during the search, so the list is complete exactly when nothing matched and the
    // error needs it.
    names.emplace_back(spec.name);
  }
  throw Failure(kExitDiagnostic, "unknown command '" + name + "'." +
                                     vantor_cli::didYouMean(name, names) + " The commands are " +
                                     vantor_cli::joinWords(names) + ".");
}

ordered_json errorBody(const std::string& message) { return {{"error", message}}; }

// A read sent as a change, or a change as a read.
class WrongMethod : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the host reported as warnings while the command ran.
ordered_json takeWarnings() {
  ordered_json warnings = ordered_json::array();
  for (const vn::Diagnostic& warning : vn::takeWarnings()) warnings.push_back(warning.message());
  return warnings;
}

}  // namespace

namespace {

ordered_json withWarnings(ordered_json body) {
  // The key is present only when there are warnings, so a client must treat it as optional.
  if (ordered_json warnings = takeWarnings(); !warnings.empty())
    body["warnings"] = std::move(warnings);
  return body;
}

// Runs the command while the request holds the model; the host's warnings belong to it.
ApiAnswer answerHolding(const CommandSpec& command, Call& call) {
  // The result is dropped: warnings still waiting from before would otherwise show up in this
  // command's answer.
  takeWarnings();
  try {
    // The command runs first, as the argument of withWarnings, so its own warnings are there to be
    // taken.
    return {200, withWarnings(command.run(call))};
  } catch (const StaleRevision& stale) {
    ordered_json body = errorBody(stale.what());
    // Tells the client which revision to reload before it tries again. This handler must stand
    // before the general one, which would answer 400 without the revision.
    body["revision"] = stale.current();
    return {409, withWarnings(std::move(body))};
  } catch (...) {
    // currentFailure takes no argument and works from the exception being handled, so it belongs
    // inside the handler.
    return {400, withWarnings(errorBody(vantor_cli::currentFailure().what()))};
  }
}

}  // namespace

ApiAnswer Api::answer(const ApiRequest& request) {
  try {
    const CommandSpec& command = commandNamed(request.command);
    // Compares two truths: a read sent by GET gives false and false and passes, while a read sent
    // by POST gives false and true and is refused.
    if (command.change != (request.method == "POST"))
      throw WrongMethod(std::string(command.name) +
                        (command.change ? " is a change: POST it" : " is a read: GET it"));
    // Built before the lock is taken, so a malformed body is answered without waiting for the
    // model.
    Call call(edits_, request);
    // Must stay a named local: it holds the model until the answer, warnings included, is
    // complete.
    const auto held = lock_.hold();
    return answerHolding(command, call);
  } catch (const ServerBusy& busy) {
    // Failures caught at this level arose outside answerHolding, so their answers carry no host
    // warnings; those belong to the request that holds the model.
    return {503, errorBody(busy.what())};
  } catch (const WrongMethod& wrong) {
    return {405, errorBody(wrong.what())};
  } catch (...) {
    return {400, errorBody(vantor_cli::currentFailure().what())};
  }
}

}  // namespace vantor_serve
