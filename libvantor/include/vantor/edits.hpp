#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantor/export.hpp"
#include "vantor/model.hpp"

namespace vn::mi {
class Handle;
}

// Edits of a model as the host's editor makes them: each tells the model's mappings what
// changed, through the hooks of vn::ModelMapping and mds::BlockMapping, the way the host does
// (docs/host-operations.md). VNRootBD's own operations, which the model-file loader uses, tell
// nothing. A block is named by its handle; a handle that names no block of the model raises
// "vantor:edit:NoSuchBlock" or "vantor:edit:BlockOfAnotherModel", and every refused edit changes
// nothing in any model. A mapping's error raised from a hook refuses the edit: the mappings that
// heard of it are told the opposite, the last first, the model's change is taken back, and the
// error reaches the caller (a move stands once its block mappings are handed over).
namespace vn::edit {

// Holds the model edit-busy (VNRootBD::isEditBusy) for the scope of an edit of several blocks;
// scopes nest.
class VANTOR_API BusyScope {
 public:
  explicit BusyScope(VNRootBD& model) : model_(model) { ++model_.editBusyScopes_; }
  ~BusyScope() { --model_.editBusyScopes_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  VNRootBD& model_;
};

// What one edit changes of a block; an absent field keeps its value.
struct BlockChange {
  std::optional<std::int32_t> type;
  std::optional<bool> outputFunctionCall;
  std::optional<bool> isVantorFunction;
  std::optional<std::u16string> functionName;
  std::optional<std::u16string> name;
  std::optional<int> port;
};

enum class Removal : std::int32_t {
  Notify = 0,  // the model's mappings hear of it first
  Silent = 1,  // as a host that deletes a block without telling its mappings
};

// One hook an edit calls, reported before the call: the mapping it calls, the hook with its
// argument when it has one ("updateFPCMapping(add)", "moveToBlockDiagram(other)") and the block.
struct Notice {
  const mi::Handle& target;
  std::string hook;
  const VNBlock& block;
};
// Hears every notice of every edit (the CLI's --events); an empty function stops it.
VANTOR_API void setNoticeListener(std::function<void(const Notice&)> listener);

// Adds a block to the root graph, or to the subsystem `parent`, then tells the model mappings:
// mapBlock, and for a root port updateFPCMapping "add".
VANTOR_API VNBlock& addBlock(VNRootBD& model, VNBlockSpec spec, double parent = 0);

// Removes a block with everything inside it. Notified, the model mappings hear of each block
// while it still exists, the innermost first: updateFPCMapping "remove" for a root port, then
// unmapBlock.
VANTOR_API void removeBlock(VNRootBD& model, double block, Removal removal = Removal::Notify);

// Changes a block in one step. A change of kind (type, outputFunctionCall, isVantorFunction) or
// of function name is told by unmapBlock before it, while the block is as it was, and mapBlock
// after it; renaming or renumbering a root port by updateFPCMapping "rename" or "renumber"
// after it. A change that changes nothing tells nothing.
VANTOR_API void changeBlock(VNRootBD& model, double block, const BlockChange& change);

// Moves a block, with everything inside it, to the root graph of `destination`, where each block
// gets a new handle and a SID of that model, and a model reference keeps its model (or takes the
// one of the same file that the destination's hierarchy has loaded). For a root port the model
// mappings of `destination` hear updateFPCMapping "add", then those of `model` "remove". Each
// moved block's mappings are then handed to its successor and told moveToBlockDiagram (which may
// destroy them); the model mappings of `model` hear unmapBlock while the blocks still exist, and
// those of `destination` mapBlock. Moving a block into its own model raises
// "vantor:edit:MoveIntoOwnModel"; a model reference that would make a cycle or bring a second
// model of one name into the destination's hierarchy is refused first. Gives the moved block.
VANTOR_API VNBlock& moveBlock(VNRootBD& model, double block, VNRootBD& destination);

// The block at a full path as VNBlock::getFullPath writes it ("model/sub/block", a '/' inside a
// name doubled); none raises "vantor:edit:NoBlockAtPath".
VANTOR_API VNBlock& blockAtPath(const VNRootBD& model, std::u16string_view path);

}  // namespace vn::edit
