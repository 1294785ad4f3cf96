/*
 * Compiles a model and shows what came out: rates, tasks, reset events, functions and model
 * references. describeCompiled first turns the result into one ordered JSON document; JSON output
 * dumps it and text output is read from it, so the keys are a contract between the describe
 * functions and the print functions. The command's action runs in a fixed order: sync if asked,
 * compile for code generation, print, then write the model if asked.
 */
#include "CompileCommand.hpp"

#include <array>
#include <charconv>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <vantor/text.hpp>

#include "CommandOptions.hpp"
#include "Progress.hpp"
#include "Session.hpp"
#include "SyncCommand.hpp"
#include "Usage.hpp"

namespace vantor_cli {

namespace {

using nlohmann::ordered_json;

// Read both ways: targetNamed goes from name to value, targetName from value to name.
// addCompileOptions has its own list of the names, so a new target has to be added in both places.
constexpr std::array<std::pair<const char*, VNMdlRefTarget>, 3> kTargets = {{
    {"none", VN_MDLREF_NONE},
    {"simulation", VN_MDLREF_SIMULATION},
    {"code", VN_MDLREF_CODE},
}};

// An unknown name is refused: a compile must never quietly build for another target.
VNMdlRefTarget targetNamed(const std::string& name) {
  for (const auto& [known, value] : kTargets)
    if (name == known) return value;
  // The option check in addCompileOptions already stops such a name on the command line; this
  // guards requests that are filled in by code.
  throw std::invalid_argument("unknown compile target '" + name +
                              "': it is none, simulation or code");
}

const char* targetName(std::int32_t target) {
  for (const auto& [name, value] : kTargets)
    if (value == target) return name;
  return "none";
}

// By kind code.
constexpr const char* kKindNames[] = {"continuous", "triggered", "reset event", "periodic",
                                      "partition"};

// By compiled visibility code; 0 is a function defined in no loaded model.
const char* visibilityName(std::int32_t visibility) {
  switch (visibility) {
    case VN_FUNCTION_SCOPED:
      return "scoped";
    case VN_FUNCTION_GLOBAL:
      return "global";
    case VN_FUNCTION_EXPORTED:
      return "exported";
    default:
      return "undefined";
  }
}

std::string utf8(std::u16string_view text) { return vn::utf16ToUtf8(text); }

// Only a model-wide event rate gets an "identifier" key, so a reader must test for the key first,
// as printRates does.
ordered_json describeRate(const vnexec::sto::rate::Rate& rate) {
  const auto& spec = rate.spec();
  ordered_json out = {{"tid", rate.tid()},
                      {"kind", spec.kind},
                      {"kindName", kKindNames[spec.kind]},
                      {"period", spec.period},
                      {"offset", spec.offset}};
  if (const auto* event = dynamic_cast<const vnexec::sto::rate::ModelWideEventRate*>(&rate))
    out["identifier"] = utf8(event->identifier());
  return out;
}

// The TID is looked up through the association manager, whereas kind, period and offset come from
// the task's own base rate. Each element of the returned list is a pair that starts with a string,
// which is what makes nlohmann build an object and not an array.
ordered_json describeTask(const VNCompBD& compiled, const vntp::Task& task) {
  const auto& spec = task.getBaseRate();
  return {{"id", task.getIdentifier()},
          {"name", utf8(task.getName())},
          {"tid", compiled.getStoAssociationManager().stoTask(task)->baseRate().tid()},
          {"kind", spec.kind},
          {"period", spec.period},
          {"offset", spec.offset},
          {"timed", task.isTimed()},
          {"implicit", task.isImplicit()},
          {"partition", task.isPartition()}};
}

// No block becomes JSON null, not an empty string; printFunctions leaves the block out on that
// null.
ordered_json pathOf(const VNBlock* block) {
  return block ? ordered_json(utf8(block->getFullPath())) : ordered_json();
}

ordered_json describeFunction(const vn::fcncall::CompVantorFunction& function) {
  ordered_json callers = ordered_json::array();
  for (const VNBlock* caller : function.getCallerBlocks()) callers.push_back(pathOf(caller));
  ordered_json paths = ordered_json::array();
  for (const std::u16string& path : function.getPaths()) paths.push_back(utf8(path));
  return {{"name", utf8(function.getName())},
          {"scope", utf8(function.getScope())},
          {"definedHere", function.isDefinedInThisModel()},
          {"calledHere", function.isCalledInThisModel()},
          {"block", pathOf(function.getBlock())},
          {"callers", std::move(callers)},
          {"visibility", function.getFunctionCompiledVisibility()},
          {"visibilityName", visibilityName(function.getFunctionCompiledVisibility())},
          {"skipCheck", function.isSkippedByChecks()},
          {"paths", std::move(paths)}};
}

// The block must have its referenced model at hand, since the pointer is dereferenced without a
// test.
ordered_json describeModelReference(const VNBlock& block) {
  const VNRootBD& referenced = *block.getReferencedModel();
  return {{"block", pathOf(&block)},
          {"model", utf8(referenced.getName())},
          {"modelReferenceTarget", referenced.isModelReferenceTarget()},
          {"targetType", referenced.getMdlRefTgtType()}};
}

// The shortest text that reads back as the number: 0 and -1, not 0.0 and -1.0.
std::string number(const ordered_json& value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough and the error code
  // need not be looked at. to_chars writes no terminating zero; the end comes from written.ptr.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value.get<double>());
  return std::string(text, written.ptr);
}

// Serves rates and tasks alike, as both carry period and offset: 0.1 and 0 give "[0.1, 0]".
std::string rateText(const ordered_json& item) {
  return "[" + number(item["period"]) + ", " + number(item["offset"]) + "]";
}

void printRates(const ordered_json& compiled, std::ostream& out) {
  out << "rates\n";
  for (const auto& rate : compiled["rates"]) {
    // A JSON number can be streamed as it is, but a JSON string would come out in quotes, hence
    // get<std::string>() for the name.
    out << "  TID " << rate["tid"] << "  kind " << rate["kind"] << " "
        << rate["kindName"].get<std::string>() << "  " << rateText(rate);
    if (rate.contains("identifier")) out << "  " << rate["identifier"].get<std::string>();
    out << "\n";
  }
}

void printTasks(const ordered_json& compiled, std::ostream& out) {
  out << "tasks\n";
  for (const auto& task : compiled["tasks"]) {
    out << "  " << task["id"] << "  TID " << task["tid"] << "  " << task["name"].get<std::string>()
        << "  " << rateText(task);
    // Each word is both the JSON key and the text printed, so a key renamed in describeTask has to
    // be renamed here too.
    for (const char* flag : {"timed", "implicit", "partition"})
      if (task[flag].get<bool>()) out << " " << flag;
    out << "\n";
  }
}

void printFunctions(const ordered_json& compiled, std::ostream& out) {
  out << "functions\n";
  for (const auto& function : compiled["functions"]) {
    out << "  " << function["name"].get<std::string>() << "  visibility " << function["visibility"]
        << " " << function["visibilityName"].get<std::string>();
    if (!function["scope"].get<std::string>().empty())
      out << " in " << function["scope"].get<std::string>();
    if (!function["block"].is_null())
      out << "  " << (function["definedHere"].get<bool>() ? "defined by " : "from ")
          << function["block"].get<std::string>();
    if (function["calledHere"].get<bool>()) out << "  called by " << function["callers"].size();
    if (function["skipCheck"].get<bool>()) out << "  not checked";
    out << "\n";
  }
}

}  // namespace

vn::CompileOptions compileOptionsOf(const CompileRequest& request) {
  vn::CompileOptions options;
  options.accelerated = request.accelerated;
  options.target = targetNamed(request.target);
  return options;
}

void addCompileOptions(CLI::App& command, CompileRequest& request) {
  command
      .add_option("--target", request.target,
                  "What the referenced models are built as: none, simulation or code")
      ->check(oneOf({"none", "simulation", "code"}));
  command.add_flag("--accelerated", request.accelerated, "Compile for accelerated simulation");
}

std::shared_ptr<const VNCompBD> compileAsAsked(VNRootBD& model, const CompileRequest& request) {
  // Named so that it lasts until the compile has returned; an unnamed object would be destroyed at
  // the end of this line.
  const Phase compiling("compile");
  return vn::compile(model, compileOptionsOf(request));
}

std::shared_ptr<const VNCompBD> compileForCodeGenerationAsAsked(VNRootBD& model,
                                                                const CompileRequest& request) {
  const Phase compiling("compile");
  return vn::compileForCodeGeneration(model, compileOptionsOf(request));
}

void printCompiled(const VNCompBD& compiled, bool json, std::ostream& out) {
  const ordered_json described = describeCompiled(compiled);
  if (json)
    out << described.dump(2) << "\n";
  else
    printCompiled(described, out);
}

ordered_json describeCompiled(const VNCompBD& compiled) {
  ordered_json rates = ordered_json::array();
  ordered_json events = ordered_json::array();
  const auto& registry = compiled.getCompileService().rateRegistry();
  // The TID serves as the index into the registry: with three rates the loop asks for 0, 1 and 2,
  // and the entries of "rates" stand in that order.
  for (std::int32_t tid = 0; tid < static_cast<std::int32_t>(registry.size()); ++tid) {
    rates.push_back(describeRate(*registry.at(tid)));
    // A reset event is listed among the rates as well. Its identifier is copied from rates.back(),
    // the entry pushed just above, so this has to stay after that push_back.
    if (VnAutosarClient::isResetEvent(registry.at(tid)))
      events.push_back({{"identifier", rates.back()["identifier"]}, {"tid", tid}});
  }
  // Takes the direct children of the root task; the root itself and deeper tasks are not
  // described.
  ordered_json tasks = ordered_json::array();
  for (const vntp::Task* task : compiled.taskConnectivityGraph().getRootTask().getChildren())
    tasks.push_back(describeTask(compiled, *task));
  ordered_json functions = ordered_json::array();
  for (const auto& function : compiled.getCompVantorFunctions())
    functions.push_back(describeFunction(function));
  // One entry for a block, not for a model: two blocks that refer to the same model give two
  // entries.
  ordered_json references = ordered_json::array();
  for (const VNCompSystem& system : compiled.getSystems())
    for (const VNBlock* block : system.modelReferenceBlocks)
      references.push_back(describeModelReference(*block));
  // Target and acceleration are read from the compiled form, not from the request. The arrays are
  // moved in and must not be used after this.
  return {{"model", utf8(compiled.getRootBD().getName())},
          {"target", targetName(compiled.getBuild().target)},
          {"accelerated", compiled.compileSupportsAcceleration()},
          {"multitasking", compiled.isMultiTasking()},
          {"fundamentalStep", compiled.getCompileService().fundamentalStepSize()},
          {"noPeriodicFunctions", compiled.compPersistData().hasNoPeriodicFunctions()},
          {"rates", std::move(rates)},
          {"tasks", std::move(tasks)},
          {"resetEvents", std::move(events)},
          {"functions", std::move(functions)},
          {"modelReferences", std::move(references)}};
}

// Indexing a const JSON object with a missing key is undefined behaviour, not an exception, so a
// key read here has to be one that describeCompiled writes. The first line can read "model rates:
// multitasking, fundamental step 0.1, target code"; acceleration and the lack of periodic
// functions are added to it only when true.
void printCompiled(const ordered_json& compiled, std::ostream& out) {
  out << "model " << compiled["model"].get<std::string>() << ": "
      << (compiled["multitasking"].get<bool>() ? "multitasking" : "single-tasking")
      << ", fundamental step " << number(compiled["fundamentalStep"]) << ", target "
      << compiled["target"].get<std::string>()
      << (compiled["accelerated"].get<bool>() ? ", accelerated" : "")
      << (compiled["noPeriodicFunctions"].get<bool>() ? ", no periodic functions" : "") << "\n";
  printRates(compiled, out);
  printTasks(compiled, out);
  out << "reset events\n";
  for (const auto& event : compiled["resetEvents"])
    out << "  " << event["identifier"].get<std::string>() << "  TID " << event["tid"] << "\n";
  printFunctions(compiled, out);
  out << "model references\n";
  for (const auto& reference : compiled["modelReferences"])
    out << "  " << reference["block"].get<std::string>() << " -> "
        << reference["model"].get<std::string>() << " (" << targetName(reference["targetType"])
        << (reference["modelReferenceTarget"].get<bool>() ? " target" : " not built") << ")\n";
}

Command compileCommand() {
  return {"compile",
          "Compile a model for code generation, print its compiled form",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            struct Arguments {
              CompileRequest request;
              bool sync = false;
              bool json = false;
              OutputOptions output;
            };
            // The parser writes into these fields after this lambda has returned, and the action
            // reads them later still. The action's share in the ownership keeps them alive for
            // both.
            auto arguments = std::make_shared<Arguments>();
            addJsonFlag(parser, arguments->json, "the compiled form");
            addCompileOptions(parser, arguments->request);
            parser.add_flag("--sync", arguments->sync,
                            "Bring the C++ mapping in line with the model first, as sync does");
            addOutputOptions(parser, arguments->output, false);
            return [arguments](Session& session) {
              // The legacy prototype flag that sync sets is not saved: it holds in this process.
              if (arguments->sync) {
                // Has to come before the compile, so that the compile works on the mapping as
                // synced.
                syncMapping(session);
              }
              const std::shared_ptr<const VNCompBD> compiled =
                  compileForCodeGenerationAsAsked(session.model(), arguments->request);
              printCompiled(*compiled, arguments->json, std::cout);
              // Comes after the compile, so the mapping is saved as the compile left it. The false
              // leaves out the "not written" notice when there is no -o.
              writeIfAsked(session, arguments->output, false);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor compile examples/rates.model.json --target code"};
}

}  // namespace vantor_cli
