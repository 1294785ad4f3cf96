#include "vantor/edits.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/filepaths.hpp"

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

// What an edit has done so far, as the steps that undo it: when a later step is refused they
// run, the last first, and the model and its mappings are as they were before the edit. What an
// undoing step raises is dropped: the caller hears the refusal that stopped the edit.
class Undo {
 public:
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void run() noexcept {
    while (!steps_.empty()) {
      const std::function<void()> step = std::move(steps_.back());
      steps_.pop_back();
      try {
        step();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the refusal that stopped the edit is raised
      }
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

// Runs the steps of an edit of `models`, which add what undoes each to the Undo they are given;
// when one raises, undoes those done, down to the models' marks of unsaved changes, and raises
// the same again.
template <class Steps>
void undoneIfRefused(std::initializer_list<VNRootBD*> models, Steps steps) {
  Undo undo;
  for (VNRootBD* model : models)
    undo.add([model, dirty = model->isDirty()] { model->setDirty(dirty); });
  try {
    steps(undo);
  } catch (...) {
    undo.run();
    throw;
  }
}

// The hooks of the model mappings that edits call.
enum class Hook { MapBlock, UnmapBlock, PortAdded, PortRemoved, PortRenamed, PortRenumbered };

// What tells a mapping that a hook's news no longer holds: a block that came goes, one that
// went comes back, a port renamed or renumbered back is renamed or renumbered again.
Hook opposite(Hook hook) {
  switch (hook) {
    case Hook::MapBlock:
      return Hook::UnmapBlock;
    case Hook::UnmapBlock:
      return Hook::MapBlock;
    case Hook::PortAdded:
      return Hook::PortRemoved;
    case Hook::PortRemoved:
      return Hook::PortAdded;
    default:
      return hook;
  }
}

const char* portAction(Hook hook) {
  switch (hook) {
    case Hook::PortAdded:
      return "add";
    case Hook::PortRemoved:
      return "remove";
    case Hook::PortRenamed:
      return "rename";
    default:
      return "renumber";
  }
}

std::string hookName(Hook hook) {
  if (hook == Hook::MapBlock) return "mapBlock";
  if (hook == Hook::UnmapBlock) return "unmapBlock";
  return std::string("updateFPCMapping(") + portAction(hook) + ")";
}

void call(ModelMapping& mapping, VNBlock& block, Hook hook) {
  if (hook == Hook::MapBlock)
    mapping.mapBlock(block.getHandle());
  else if (hook == Hook::UnmapBlock)
    mapping.unmapBlock(block.getHandle());
  else
    mapping.updateFPCMapping(&block, portAction(hook));
}

// Tells a mapping of a block, unless a hook has destroyed the mapping or removed the block.
void tell(const mi::WeakRef<ModelMapping>& link, double handle, Hook hook) {
  VNBlock* block = Handle2Block(handle);
  ModelMapping* mapping = link.get();
  if (!block || !mapping) return;
  report(*mapping, hookName(hook), *block);
  call(*mapping, *block, hook);
}

// The model's active mappings as they are when the edit starts. Blocks are named by handle, as
// the hooks name them: a mapping that a hook destroys is not told after, and neither is anything
// about a block that a hook removed. Each hook that a mapping heard out is undone by telling it
// the opposite; a hook that raises is its mapping's refusal, which changed nothing of it.
class ModelMappings {
 public:
  ModelMappings(const VNRootBD& model, Undo* undo) : undo_(undo) {
    for (ModelMapping* mapping : model.getMappingManager().activeModelMappings())
      mappings_.emplace_back(mapping);
  }

  // Tells each mapping; `undo` takes what undoes it, when given.
  void tellEach(double block, Hook hook, Undo* undo) const {
    for (const auto& link : mappings_) {
      if (!Handle2Block(block)) return;
      if (!link) continue;
      tell(link, block, hook);
      if (undo) undo->add([link, block, hook] { tell(link, block, opposite(hook)); });
    }
  }
  void tellEach(double block, Hook hook) const { tellEach(block, hook, undo_); }

  // The block has come: the mappings map it, then a root port's argument joins the step
  // function.
  void arrived(double block) const {
    tellEach(block, Hook::MapBlock);
    if (isRootPort(block)) tellEach(block, Hook::PortAdded);
  }
  // The block is about to go: the same in reverse.
  void leaving(double block) const {
    if (isRootPort(block)) tellEach(block, Hook::PortRemoved);
    tellEach(block, Hook::UnmapBlock);
  }

 private:
  std::vector<mi::WeakRef<ModelMapping>> mappings_;
  Undo* undo_;
};

// The handles of a block and of every block inside it, each before the blocks it holds.
std::vector<double> outerFirst(const VNBlock& block) {
  std::vector<double> blocks = {block.getHandle()};
  walkBlocks(block.children(),
             [&blocks](const VNBlock& inside) { blocks.push_back(inside.getHandle()); });
  return blocks;
}

// The blocks leave the model, the innermost first.
void tellLeaving(const VNRootBD& model, const std::vector<double>& outerFirstBlocks, Undo& undo) {
  const ModelMappings mappings(model, &undo);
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

// The models of a hierarchy by name: `top` and every model it reaches through references.
std::map<std::u16string, const VNRootBD*, std::less<>> modelsByName(const VNRootBD& top) {
  std::map<std::u16string, const VNRootBD*, std::less<>> models = {{top.getName(), &top}};
  std::vector<const VNRootBD*> pending = {&top};
  while (!pending.empty()) {
    const VNRootBD* model = pending.back();
    pending.pop_back();
    for (const auto& [handle, block] : model->modelReferenceBlocks())
      if (const VNRootBD* referenced = block->getReferencedModel())
        if (models.emplace(referenced->getName(), referenced).second) pending.push_back(referenced);
  }
  return models;
}

// The file a model-reference block names, as the reader finds it.
std::filesystem::path referencedFile(const VNBlock& block) {
  return detail::normalPath(block.getRootBD().getReferenceFolder() / block.spec().modelFile);
}

// The loaded models of the hierarchy of `top`, by the file each was loaded from.
std::map<std::filesystem::path, std::shared_ptr<VNRootBD>> modelsByFile(const VNRootBD& top) {
  std::map<std::filesystem::path, std::shared_ptr<VNRootBD>> files;
  for (const auto& [name, model] : modelsByName(top))
    for (const auto& [handle, block] : model->modelReferenceBlocks())
      if (const auto& referenced = block->shareReferencedModel())
        files.emplace(referencedFile(*block), referenced);
  return files;
}

// A model that a moved block brings into the hierarchy of `destination`, with the models it
// references: none of them may be the destination, or have the name of another of its models.
void checkBroughtAlong(const VNBlock& block, const VNRootBD& model, const VNRootBD& destination,
                       const std::map<std::u16string, const VNRootBD*, std::less<>>& names) {
  for (const auto& [name, brought] : modelsByName(model)) {
    if (brought == &destination)
      vnsvThrowIExceptionFromDiagnostic(
          Diagnostic::create("vantor:model", "ModelReferenceCycle",
                             {utf16ToUtf8(block.getFullPath()), utf16ToUtf8(model.getName())}));
    if (const auto there = names.find(name); there != names.end() && there->second != brought)
      raise("ModelNameTakenInHierarchy", {utf16ToUtf8(block.getFullPath()),
                                          utf16ToUtf8(destination.getName()), utf16ToUtf8(name)});
  }
}

// The model each moved block's copy references, in the order of `outerFirst` (none for a block
// that references none): the model of the same file that the destination's hierarchy has
// loaded, else the block's own. Raises, before anything changes, when a model brought along
// would make a cycle, or has the name of another model of the destination's hierarchy, which a
// hierarchy read from the files could not hold.
std::vector<std::shared_ptr<VNRootBD>> referencedByCopies(const VNBlock& moved,
                                                          const VNRootBD& destination) {
  std::vector<std::shared_ptr<VNRootBD>> referenced;
  std::optional<std::map<std::filesystem::path, std::shared_ptr<VNRootBD>>> loaded;
  std::optional<std::map<std::u16string, const VNRootBD*, std::less<>>> names;
  const auto bring = [&](const VNBlock& block) {
    std::shared_ptr<VNRootBD> model = block.shareReferencedModel();
    if (model) {
      if (!loaded) {
        loaded = modelsByFile(destination);
        names = modelsByName(destination);
      }
      if (const auto there = loaded->find(referencedFile(block)); there != loaded->end())
        model = there->second;
      else
        checkBroughtAlong(block, *model, destination, *names);
    }
    referenced.push_back(std::move(model));
  };
  bring(moved);
  walkBlocks(moved.children(), bring);
  return referenced;
}

// Copies a block and what it holds into the root graph of `destination`, each copy referencing
// its model of `referenced`; what undoes it goes to `undo`. Gives the copies' handles in the
// order of `outerFirst`.
VNBlock& copyInto(VNRootBD& destination, const VNBlock& block,
                  const std::vector<std::shared_ptr<VNRootBD>>& referenced,
                  std::vector<double>& copies, Undo& undo) {
  VNBlock& copy = destination.addBlock(specOfCopy(block, destination));
  const double handle = copy.getHandle();
  undo.add([&destination, handle] { removeUnlessGone(destination, handle); });
  const auto copied = [&](VNBlock& made) -> VNBlock& {
    if (const auto& model = referenced[copies.size()]) made.setReferencedModel(model);
    copies.push_back(made.getHandle());
    return made;
  };
  copied(copy);
  std::vector<VNBlock*> holders = {&copy};  // the copy that each graph being copied goes into
  walkBlocks(
      block.children(),
      [&](const VNBlock& inside) {
        VNBlock& made = copied(holders.back()->addChild(specOfCopy(inside, destination)));
        if (!inside.children().empty()) holders.push_back(&made);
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
  VNBlock* added = nullptr;
  undoneIfRefused({&model}, [&](Undo& undo) {
    added = parent == 0 ? &model.addBlock(std::move(spec))
                        : &blockOf(model, parent).addChild(std::move(spec));
    const double handle = added->getHandle();
    undo.add([&model, handle] { removeUnlessGone(model, handle); });
    ModelMappings(model, &undo).arrived(handle);
  });
  return *added;
}

void removeBlock(VNRootBD& model, double block, Removal removal) {
  const std::vector<double> removed = outerFirst(blockOf(model, block));
  if (removal == Removal::Notify)
    undoneIfRefused({&model}, [&](Undo& undo) { tellLeaving(model, removed, undo); });
  removeUnlessGone(model, block);
}

void changeBlock(VNRootBD& model, double block, const BlockChange& change) {
  VNBlock& target = blockOf(model, block);
  const VNBlockSpec before = target.spec();
  VNBlockSpec after = changed(before, change);
  const bool remapped = changesWhatIsMapped(before, after);
  const bool renamed = after.name != before.name;
  const bool renumbered = after.portNumber != before.portNumber;
  if (!remapped && !renamed && !renumbered) return;
  // Checked before anyone hears of it: a refused change tells nothing.
  model.checkRedescription(target, after);
  // The step functions that heard of a renamed or renumbered port hear of it again once the
  // port is as it was.
  Undo toldAgain;
  undoneIfRefused({&model}, [&](Undo& undo) {
    const ModelMappings mappings(model, &undo);
    if (remapped) mappings.tellEach(block, Hook::UnmapBlock);
    VNBlock* still = Handle2Block(block);
    if (!still) return;
    model.redescribeBlock(*still, std::move(after));
    undo.add([&model, &toldAgain, block, before] {
      if (VNBlock* again = Handle2Block(block)) model.redescribeBlock(*again, before);
      toldAgain.run();
    });
    if (remapped) mappings.tellEach(block, Hook::MapBlock);
    if (!isRootPort(block)) return;
    if (renamed) mappings.tellEach(block, Hook::PortRenamed, &toldAgain);
    if (renumbered) mappings.tellEach(block, Hook::PortRenumbered, &toldAgain);
  });
}

VNBlock& moveBlock(VNRootBD& model, double block, VNRootBD& destination) {
  const VNBlock& moved = blockOf(model, block);
  if (&destination == &model) raise("MoveIntoOwnModel", {utf16ToUtf8(moved.getFullPath())});
  const std::vector<std::shared_ptr<VNRootBD>> referenced = referencedByCopies(moved, destination);
  const std::vector<double> originals = outerFirst(moved);
  std::vector<double> copies;
  VNBlock* arrived = nullptr;
  // What may be refused comes before any mapping moves, and is undone when it is: the copies,
  // the moved block first (a name the destination uses already is refused before anything
  // changes, and the blocks inside it fit wherever it fits), then the step functions of both
  // models, which may refuse a root port. Only root blocks are root ports.
  undoneIfRefused({&model, &destination}, [&](Undo& undo) {
    arrived = &copyInto(destination, moved, referenced, copies, undo);
    if (isRootPort(copies.front()))
      ModelMappings(destination, &undo).tellEach(copies.front(), Hook::PortAdded);
    if (isRootPort(block)) ModelMappings(model, &undo).tellEach(block, Hook::PortRemoved);
  });
  // From here on a block mapping may have destroyed itself on its way: the move stands.
  for (std::size_t i = 0; i < originals.size(); ++i)
    moveMappings(originals[i], copies[i], destination);
  const ModelMappings leaving(model, nullptr);
  for (auto original = originals.rbegin(); original != originals.rend(); ++original)
    leaving.tellEach(*original, Hook::UnmapBlock);
  removeUnlessGone(model, block);
  const ModelMappings told(destination, nullptr);
  for (double copy : copies) told.tellEach(copy, Hook::MapBlock);
  return *arrived;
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
