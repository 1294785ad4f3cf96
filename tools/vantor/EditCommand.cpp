/*
 * Applies one edit to a loaded model and reports the hooks that the edit called on the mappings.
 * Parsing fills a shared EditArguments; the action then loads the second model if a block moves,
 * runs the edit while a listener is set, prints the hooks gathered for --json, and saves.
 * KEY=VALUE changes are read only in the action, but all of them before the block is changed, so a
 * malformed one leaves the model as it was.
 */
#include "EditCommand.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <memory>

#include <vantor/edits.hpp>
#include <vantor/handle.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

#include "CommandOptions.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

void printNotice(const vn::edit::Notice& notice) {
  std::cout << "notice " << notice.hook << " on " << notice.target.getFullyQualifiedObexTypeName()
            << ": " << vn::utf16ToUtf8(notice.block.getFormattedPath()) << "\n";
}

nlohmann::ordered_json describeNotice(const vn::edit::Notice& notice) {
  return {{"hook", notice.hook},
          {"target", notice.target.getFullyQualifiedObexTypeName()},
          {"block", vn::utf16ToUtf8(notice.block.getFormattedPath())}};
}

// ---- set-block's KEY=VALUE changes; a malformed one is a usage error.

bool logicalOf(const char* key, const std::string& value) {
  if (value == "true" || value == "false") return value == "true";
  throw CLI::ValidationError(key, "expected true or false, got '" + value + "'");
}

int portOf(const std::string& value) {
  int port = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, port);
  // The whole text has to be used up: "3" gives 3, while "3x" stops before the x and is refused.
  // So are a number too large for int and "+3", as from_chars takes no plus sign; a minus sign
  // passes.
  if (value.empty() || error != std::errc{} || stop != end)
    throw CLI::ValidationError("port", "expected a whole number, got '" + value + "'");
  return port;
}

std::int32_t typeOf(const std::string& value) {
  const auto type = blockTypeFromName(value);
  if (!type)
    throw CLI::ValidationError(
        "type", "unknown block type '" + value + "' (the types are " + blockTypeNames() + ")");
  return *type;
}

struct ChangeKey {
  const char* name;
  void (*apply)(vn::edit::BlockChange& change, const std::string& value);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. An entry added here also shows up in the help and in the error text, through
// changeKeyNames.
constexpr ChangeKey kChangeKeys[] = {
    {"type", [](vn::edit::BlockChange& c, const std::string& v) { c.type = typeOf(v); }},
    {"name", [](vn::edit::BlockChange& c, const std::string& v) { c.name = vn::utf8ToUtf16(v); }},
    {"port", [](vn::edit::BlockChange& c, const std::string& v) { c.port = portOf(v); }},
    {"functionName",
     [](vn::edit::BlockChange& c, const std::string& v) { c.functionName = vn::utf8ToUtf16(v); }},
    {"outputFunctionCall",
     [](vn::edit::BlockChange& c, const std::string& v) {
       c.outputFunctionCall = logicalOf("outputFunctionCall", v);
     }},
    {"isVantorFunction",
     [](vn::edit::BlockChange& c, const std::string& v) {
       c.isVantorFunction = logicalOf("isVantorFunction", v);
     }},
};

std::string changeKeyNames() {
  std::string names;
  for (const ChangeKey& key : kChangeKeys)
    names += (names.empty() ? "" : ", ") + std::string(key.name);
  return names;
}

// Splits at the first '=': "name=a=b" passes "a=b" on as the name, and "name=" passes an empty
// text. When a key is given twice, the later value is assigned over the earlier one.
vn::edit::BlockChange changeOf(const std::vector<std::string>& assignments) {
  vn::edit::BlockChange change;
  for (const std::string& assignment : assignments) {
    const auto equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    const auto found =
        std::ranges::find(kChangeKeys, std::string_view(key),
                          [](const ChangeKey& k) { return std::string_view(k.name); });
    // The test for '=' is needed even when the key is known: for a bare "port", substr gives the
    // whole word, and equals + 1 would wrap to 0 and pass "port" as its own value.
    if (equals == std::string::npos || found == std::end(kChangeKeys))
      throw CLI::ValidationError("set-block", "expected KEY=VALUE with a KEY of " +
                                                  changeKeyNames() + ", got '" + assignment + "'");
    found->apply(change, assignment.substr(equals + 1));
  }
  return change;
}

// Loads the model a block moves to, with its C++ mapping, as the session loads its own.
std::unique_ptr<VNRootBD> loadOther(const std::string& path) {
  std::unique_ptr<VNRootBD> other = vn::loadModelFile(path);
  cppMappingOf(*other);
  return other;
}

// The App pointers belong to the parser and are null until declareEdits sets them; dereferenced in
// a condition, they tell whether that subcommand was parsed. One path field serves three
// subcommands because a run has a single edit.
struct EditArguments {
  std::string json;
  std::string path;
  bool silent = false;
  std::vector<std::string> assignments;
  std::string otherModel;
  std::string otherOutput;
  bool printJson = false;
  OutputOptions output;
  CLI::App* addBlock = nullptr;
  CLI::App* removeBlock = nullptr;
  CLI::App* setBlock = nullptr;
  CLI::App* moveBlock = nullptr;
};

void declareEdits(CLI::App& parser, EditArguments& edit) {
  addOutputOptions(parser, edit.output, false);
  addJsonFlag(parser, edit.printJson, "the hooks the edit called on the mappings");
  // Exactly one edit must be given. applyEdit relies on it: its last branch takes whatever is left
  // as move-block, for which `other` must be set.
  parser.require_subcommand(1);
  const char* pathHelp = "The block's full path: the model's name, then block names, by '/'";
  edit.addBlock = parser.add_subcommand("add-block", "Add a block to the root graph");
  edit.addBlock->add_option("JSON", edit.json, "The block as a model file describes it")
      ->required();
  edit.removeBlock = parser.add_subcommand("remove-block", "Remove a block and what it holds");
  edit.removeBlock->add_option("PATH", edit.path, pathHelp)->required();
  edit.removeBlock->add_flag("--silent", edit.silent, "Remove it without telling the mappings");
  edit.setBlock = parser.add_subcommand("set-block", "Change a block in one edit");
  edit.setBlock->add_option("PATH", edit.path, pathHelp)->required();
  edit.setBlock
      ->add_option("CHANGES", edit.assignments, "KEY=VALUE, KEY one of " + changeKeyNames())
      ->required();
  edit.moveBlock = parser.add_subcommand("move-block", "Move a block to another model");
  edit.moveBlock->add_option("PATH", edit.path, pathHelp)->required();
  edit.moveBlock->add_option("OTHER_MODEL", edit.otherModel, "The model file it moves to")
      ->required();
  edit.moveBlock->add_option("--other-output", edit.otherOutput,
                             "Write the other model here (atomically)");
  // -o and the global options may follow the edit's own arguments.
  for (CLI::App* one : {edit.addBlock, edit.removeBlock, edit.setBlock, edit.moveBlock})
    one->fallthrough();
}

void applyEdit(const EditArguments& edit, VNRootBD& model, VNRootBD* other) {
  // add-block has no PATH, so it has to return before the path is looked up.
  if (*edit.addBlock) {
    vn::edit::addBlock(model, vn::readBlockSpec(edit.json, "add-block"));
    return;
  }
  const double block = vn::edit::blockAtPath(model, vn::utf8ToUtf16(edit.path)).getHandle();
  if (*edit.removeBlock)
    vn::edit::removeBlock(model, block,
                          edit.silent ? vn::edit::Removal::Silent : vn::edit::Removal::Notify);
  else if (*edit.setBlock)
    vn::edit::changeBlock(model, block, changeOf(edit.assignments));
  else
    vn::edit::moveBlock(model, block, *other);
}

// The hooks an edit calls: printed as they come while --events is on, gathered for --json.
class NoticesShown {
 public:
  // Gathering wins over printing, so that with --json no notice lines get mixed into the JSON on
  // standard output.
  NoticesShown(bool shown, nlohmann::ordered_json* gathered) : shown_(shown || gathered) {
    if (gathered)
      vn::edit::setNoticeListener([gathered](const vn::edit::Notice& notice) {
        gathered->push_back(describeNotice(notice));
      });
    else if (shown)
      vn::edit::setNoticeListener(&printNotice);
  }
  ~NoticesShown() {
    // Clears the listener and does not restore an earlier one, so two of these must not overlap.
    // As a destructor it also runs when the edit throws, and the listener then never outlives the
    // array it writes to.
    if (shown_) vn::edit::setNoticeListener(nullptr);
  }
  NoticesShown(const NoticesShown&) = delete;
  NoticesShown& operator=(const NoticesShown&) = delete;

 private:
  bool shown_;
};

}  // namespace

Command editCommand() {
  return {"edit",
          "Edit a model as the host does, telling its mappings",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext& context) -> Action {
            auto edit = std::make_shared<EditArguments>();
            declareEdits(parser, *edit);
            return [edit, alone = !context.inScript](Session& session) {
              // Loaded before the edit, so that a file that fails to load leaves the session's
              // model unchanged, and before the listener is set, so that loading reports no hooks.
              const std::unique_ptr<VNRootBD> other =
                  *edit->moveBlock ? loadOther(edit->otherModel) : nullptr;
              nlohmann::ordered_json notices = nlohmann::ordered_json::array();
              {
                // The inner block ends the listening before anything is printed or saved;
                // `notices` stands outside it because it is still read afterwards.
                const NoticesShown shown(session.showsEvents(),
                                         edit->printJson ? &notices : nullptr);
                applyEdit(*edit, session.model(), other.get());
              }
              if (edit->printJson) std::cout << notices.dump(2) << "\n";
              writeIfAsked(session, edit->output, alone);
              // --other-output belongs to move-block alone, so `other` is set here. The session's
              // model is written first; if that throws, this file is not written.
              if (!edit->otherOutput.empty()) vn::saveModelFile(*other, edit->otherOutput);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor edit examples/controller.model.json remove-block controller/Status -o "
          "edited.model.json"};
}

}  // namespace vantor_cli
