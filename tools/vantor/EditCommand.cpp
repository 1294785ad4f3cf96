#include "EditCommand.hpp"

#include <charconv>
#include <iostream>
#include <memory>

#include <vantor/edits.hpp>
#include <vantor/handle.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

namespace vantor_cli {

namespace {

constexpr const char* kMappingKey = "CppModelMapping";

// The model's C++ mapping, the saved one else one made by the registered factory, so that the
// edit has a mapping to tell.
void ensureMapping(VNRootBD& model) {
  vn::MappingManager& manager = model.getMappingManager();
  if (!manager.getActiveModelMapping(kMappingKey)) manager.createModelMapping(kMappingKey);
}

void printNotice(const vn::edit::Notice& notice) {
  std::cout << "notice " << notice.hook << " on " << notice.target.getFullyQualifiedObexTypeName()
            << ": " << vn::utf16ToUtf8(notice.block.getFormattedPath()) << "\n";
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

vn::edit::BlockChange changeOf(const std::vector<std::string>& assignments) {
  vn::edit::BlockChange change;
  for (const std::string& assignment : assignments) {
    const auto equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    const auto found =
        std::ranges::find(kChangeKeys, std::string_view(key),
                          [](const ChangeKey& k) { return std::string_view(k.name); });
    if (equals == std::string::npos || found == std::end(kChangeKeys))
      throw CLI::ValidationError("set-block", "expected KEY=VALUE with a KEY of " +
                                                  changeKeyNames() + ", got '" + assignment + "'");
    found->apply(change, assignment.substr(equals + 1));
  }
  return change;
}

}  // namespace

EditCommand::EditCommand(CLI::App& app)
    : command_(app.add_subcommand("edit", "Edit a model as the host does, telling its mappings")) {
  command_->add_option("MODEL", model_, "Model file")->required();
  command_->add_option("-o,--output", output_, "Write the edited model here (atomically)");
  command_->add_flag("--events", events_,
                     "Print every hook the edit calls and every event fired, with the block");
  command_->require_subcommand(1);
  const char* pathHelp = "The block's full path: the model's name, then block names, by '/'";
  addBlock_ = command_->add_subcommand("add-block", "Add a block to the root graph");
  addBlock_->add_option("JSON", json_, "The block as a model file describes it")->required();
  removeBlock_ = command_->add_subcommand("remove-block", "Remove a block and what it holds");
  removeBlock_->add_option("PATH", path_, pathHelp)->required();
  removeBlock_->add_flag("--silent", silent_, "Remove it without telling the mappings");
  setBlock_ = command_->add_subcommand("set-block", "Change a block in one edit");
  setBlock_->add_option("PATH", path_, pathHelp)->required();
  setBlock_->add_option("CHANGES", assignments_, "KEY=VALUE, KEY one of " + changeKeyNames())
      ->required();
  moveBlock_ = command_->add_subcommand("move-block", "Move a block to another model");
  moveBlock_->add_option("PATH", path_, pathHelp)->required();
  moveBlock_->add_option("OTHER_MODEL", otherModel_, "The model file it moves to")->required();
  moveBlock_->add_option("--other-output", otherOutput_, "Write the other model here (atomically)");
  // -o and --events may follow the edit's own arguments.
  for (CLI::App* edit : {addBlock_, removeBlock_, setBlock_, moveBlock_}) edit->fallthrough();
}

void EditCommand::run(const std::function<void(bool events)>& afterLoading) const {
  const std::unique_ptr<VNRootBD> model = vn::loadModelFile(model_);
  const std::unique_ptr<VNRootBD> other = *moveBlock_ ? vn::loadModelFile(otherModel_) : nullptr;
  afterLoading(events_);
  for (VNRootBD* loaded : {model.get(), other.get()})
    if (loaded) ensureMapping(*loaded);
  if (events_) vn::edit::setNoticeListener(&printNotice);
  edit(*model, other.get());
  if (!output_.empty()) vn::saveModelFile(*model, output_);
  if (!otherOutput_.empty()) vn::saveModelFile(*other, otherOutput_);
}

void EditCommand::edit(VNRootBD& model, VNRootBD* other) const {
  if (*addBlock_) {
    vn::edit::addBlock(model, vn::readBlockSpec(json_, "add-block"));
    return;
  }
  const double block = vn::edit::blockAtPath(model, vn::utf8ToUtf16(path_)).getHandle();
  if (*removeBlock_)
    vn::edit::removeBlock(model, block,
                          silent_ ? vn::edit::Removal::Silent : vn::edit::Removal::Notify);
  else if (*setBlock_)
    vn::edit::changeBlock(model, block, changeOf(assignments_));
  else
    vn::edit::moveBlock(model, block, *other);
}

}  // namespace vantor_cli
