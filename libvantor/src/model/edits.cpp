#include "vantor/edits.hpp"

#include <cstdio>
#include <utility>
#include <vector>

#include "vantor/blockmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/text.hpp"

namespace vn::edit {
namespace {

std::function<void(const Notice&)>& noticeListener() {
  static std::function<void(const Notice&)> listener;
  return listener;
}

void report(const mi::Handle& target, std::string hook, const VNBlock& block) {
  if (const auto& listener = noticeListener()) listener(Notice{target, std::move(hook), block});
}

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:edit", key, std::move(args)));
}

std::string handleText(double handle) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", handle);
  return text;
}

VNBlock& blockOf(const VNRootBD& model, double handle) {
  VNBlock* block = Handle2Block(handle);
  if (!block) raise("NoSuchBlock", {handleText(handle), utf16ToUtf8(model.getName())});
  if (&block->getRootBD() != &model) {
    raise("BlockOfAnotherModel", {utf16ToUtf8(block->getFullPath()), utf16ToUtf8(model.getName())});
  }
  return *block;
}

bool isRootPort(double handle) {
  const VNBlock* block = Handle2Block(handle);
  return block && block->isRootLevel() &&
         (block->getType() == VN_BLOCK_INPORT || block->getType() == VN_BLOCK_OUTPORT);
}

// The model's active mappings as they are when the edit starts. Blocks are named by handle, as
// the hooks name them: a mapping that a hook destroys is not told after, and neither is anything
// about a block that a hook removed.
class ModelMappings {
 public:
  explicit ModelMappings(const VNRootBD& model) {
    for (ModelMapping* mapping : model.getMappingManager().activeModelMappings())
      mappings_.emplace_back(mapping);
  }

  void mapBlock(double block) const {
    tell(block, "mapBlock", [](ModelMapping& m, VNBlock& b) { m.mapBlock(b.getHandle()); });
  }
  void unmapBlock(double block) const {
    tell(block, "unmapBlock", [](ModelMapping& m, VNBlock& b) { m.unmapBlock(b.getHandle()); });
  }
  void updateFPCMapping(double port, const std::string& action) const {
    tell(port, "updateFPCMapping(" + action + ")",
         [&action](ModelMapping& m, VNBlock& b) { m.updateFPCMapping(&b, action); });
  }

  // The block has come: the mappings map it, then a root port's argument joins the step
  // function.
  void arrived(double block) const {
    mapBlock(block);
    if (isRootPort(block)) updateFPCMapping(block, "add");
  }
  // The block is about to go: the same in reverse.
  void leaving(double block) const {
    if (isRootPort(block)) updateFPCMapping(block, "remove");
    unmapBlock(block);
  }

 private:
  template <class Hook>
  void tell(double handle, const std::string& hook, Hook call) const {
    for (const auto& link : mappings_) {
      VNBlock* block = Handle2Block(handle);
      if (!block) return;
      if (ModelMapping* mapping = link.get()) {
        report(*mapping, hook, *block);
        call(*mapping, *block);
      }
    }
  }

  std::vector<mi::WeakRef<ModelMapping>> mappings_;
};

// The handles of a block and of every block inside it, each before the blocks it holds.
std::vector<double> outerFirst(const VNBlock& block) {
  std::vector<double> blocks = {block.getHandle()};
  walkBlocks(block.children(),
             [&blocks](const VNBlock& inside) { blocks.push_back(inside.getHandle()); });
  return blocks;
}

// The blocks leave the model, the innermost first.
void tellLeaving(const VNRootBD& model, const std::vector<double>& outerFirstBlocks) {
  const ModelMappings mappings(model);
  for (auto block = outerFirstBlocks.rbegin(); block != outerFirstBlocks.rend(); ++block)
    mappings.leaving(*block);
}

void removeUnlessGone(VNRootBD& model, double block) {
  if (VNBlock* still = Handle2Block(block)) model.removeBlock(*still);
}

// What the mappings map a block by: its kind and the function it defines or calls.
bool changesWhatIsMapped(const VNBlockSpec& before, const VNBlockSpec& after) {
  return before.type != after.type || before.outputFunctionCall != after.outputFunctionCall ||
         before.isVantorFunction != after.isVantorFunction ||
         before.functionName != after.functionName;
}

VNBlockSpec changed(VNBlockSpec spec, const BlockChange& change) {
  if (change.type) spec.type = *change.type;
  if (change.outputFunctionCall) spec.outputFunctionCall = *change.outputFunctionCall;
  if (change.isVantorFunction) spec.isVantorFunction = *change.isVantorFunction;
  if (change.functionName) spec.functionName = *change.functionName;
  if (change.name) spec.name = *change.name;
  if (change.port) spec.portNumber = *change.port;
  return spec;
}

// A copy in another model: that model's SID, and a model reference that leads from that model's
// folder to the same file.
VNBlockSpec specOfCopy(const VNBlock& block, const VNRootBD& destination) {
  VNBlockSpec spec = block.spec();
  spec.sid.clear();
  if (!spec.modelFile.empty())
    spec.modelFile = rebasedModelFile(spec.modelFile, block.getRootBD().getReferenceFolder(),
                                      destination.getReferenceFolder());
  return spec;
}

// Copies a block and what it holds into the root graph of `destination`. Gives the copies' handles
// in the order of `outerFirst`.
VNBlock& copyInto(VNRootBD& destination, const VNBlock& block, std::vector<double>& copies) {
  VNBlock& copy = destination.addBlock(specOfCopy(block, destination));
  copies.push_back(copy.getHandle());
  std::vector<VNBlock*> holders = {&copy};  // the copy that each graph being copied goes into
  walkBlocks(
      block.children(),
      [&](const VNBlock& inside) {
        VNBlock& copied = holders.back()->addChild(specOfCopy(inside, destination));
        copies.push_back(copied.getHandle());
        if (!inside.children().empty()) holders.push_back(&copied);
      },
      [&](const VNBlock& inside) {
        if (!inside.children().empty()) holders.pop_back();
      });
  return copy;
}

// Hands a block's mappings to the block that takes its place in `destination` and tells each
// that it moved there; a mapping may destroy itself then.
void moveMappings(double from, double to, VNRootBD& destination) {
  VNBlock* original = Handle2Block(from);
  VNBlock* successor = Handle2Block(to);
  if (!original || !successor) return;
  MappingManager& source = original->getRootBD().getMappingManager();
  for (const auto& [key, mapping] : source.blockMappingsOf(original)) {
    mapping->setBlock(successor);
    destination.getMappingManager().addBlockMapping(successor, std::string(key), mapping);
    report(*mapping, "moveToBlockDiagram(" + utf16ToUtf8(destination.getName()) + ")", *successor);
    mapping->moveToBlockDiagram(&destination, successor);
  }
}

// The names of a full path, '/' separating them and "//" standing for a '/' inside a name.
std::vector<std::u16string> pathNames(std::u16string_view path) {
  std::vector<std::u16string> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != u'/') {
      names.back() += path[i];
    } else if (i + 1 < path.size() && path[i + 1] == u'/') {
      names.back() += u'/';
      ++i;
    } else {
      names.emplace_back();
    }
  }
  return names;
}

}  // namespace

void setNoticeListener(std::function<void(const Notice&)> listener) {
  noticeListener() = std::move(listener);
}

VNBlock& addBlock(VNRootBD& model, VNBlockSpec spec, double parent) {
  VNBlock& added = parent == 0 ? model.addBlock(std::move(spec))
                               : blockOf(model, parent).addChild(std::move(spec));
  ModelMappings(model).arrived(added.getHandle());
  return added;
}

void removeBlock(VNRootBD& model, double block, Removal removal) {
  const std::vector<double> removed = outerFirst(blockOf(model, block));
  if (removal == Removal::Notify) tellLeaving(model, removed);
  removeUnlessGone(model, block);
}

void changeBlock(VNRootBD& model, double block, const BlockChange& change) {
  VNBlock& target = blockOf(model, block);
  const VNBlockSpec& before = target.spec();
  VNBlockSpec after = changed(before, change);
  const bool remapped = changesWhatIsMapped(before, after);
  const bool renamed = after.name != before.name;
  const bool renumbered = after.portNumber != before.portNumber;
  if (!remapped && !renamed && !renumbered) return;
  // Checked before anyone hears of it: a refused change tells nothing.
  model.checkRedescription(target, after);
  const ModelMappings mappings(model);
  if (remapped) mappings.unmapBlock(block);
  VNBlock* still = Handle2Block(block);
  if (!still) return;
  model.redescribeBlock(*still, std::move(after));
  if (remapped) mappings.mapBlock(block);
  if (!isRootPort(block)) return;
  if (renamed) mappings.updateFPCMapping(block, "rename");
  if (renumbered) mappings.updateFPCMapping(block, "renumber");
}

VNBlock& moveBlock(VNRootBD& model, double block, VNRootBD& destination) {
  const VNBlock& moved = blockOf(model, block);
  if (&destination == &model) raise("MoveIntoOwnModel", {utf16ToUtf8(moved.getFullPath())});
  const std::vector<double> originals = outerFirst(moved);
  std::vector<double> copies;
  // The moved block goes first: a name the destination uses already is refused before anything
  // changes, and the blocks inside it fit wherever it fits.
  VNBlock& arrived = copyInto(destination, moved, copies);
  for (std::size_t i = 0; i < originals.size(); ++i)
    moveMappings(originals[i], copies[i], destination);
  tellLeaving(model, originals);
  removeUnlessGone(model, block);
  const ModelMappings told(destination);
  for (double copy : copies) told.arrived(copy);
  return arrived;
}

VNBlock& blockAtPath(const VNRootBD& model, std::u16string_view path) {
  const std::vector<std::u16string> names = pathNames(path);
  VNBlock* found = nullptr;
  if (names.size() > 1 && names.front() == model.getName()) {
    // Each name is looked for in the graph of the one before; the root graph is the first.
    for (auto name = names.begin() + 1; name != names.end(); ++name) {
      found = model.findBlock(found, *name);
      if (!found) break;
    }
  }
  if (!found) raise("NoBlockAtPath", {utf16ToUtf8(path), utf16ToUtf8(model.getName())});
  return *found;
}

}  // namespace vn::edit
