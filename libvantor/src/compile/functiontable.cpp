#include "compile/functiontable.hpp"

#include <algorithm>
#include <unordered_set>

#include "compile/ratetable.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

std::string functionText(const std::u16string& name) { return utf16ToUtf8(name); }

// A scoped function is visible in the graph that holds its block.
std::u16string scopeOf(const VNBlock& block) {
  if (block.spec().functionVisibility != VN_FUNCTION_SCOPED) return {};
  const VNBlock* graph = block.getParent();
  return graph ? graph->getFullPath() : block.getRootBD().getName();
}

// Who defines a function already: its block here, else the model reference that brings it.
const VNBlock& definerOf(const fcncall::CompVantorFunction::Properties& entry) {
  // Call only when isDefined holds, as one of the two pointers is dereferenced.
  return entry.definingBlock ? *entry.definingBlock : *entry.modelReferenceBlock;
}

bool isDefined(const fcncall::CompVantorFunction::Properties& entry) {
  return entry.definingBlock || entry.modelReferenceBlock;
}

}  // namespace

// The returned reference lasts until the next call, which may grow entries_ and move them. The
// index stores places and not pointers for the same reason.
FunctionTableBuilder::Properties& FunctionTableBuilder::entryFor(const std::u16string& name) {
  const auto [place, added] = index_.try_emplace(name, entries_.size());
  if (added) entries_.push_back(Properties{.name = name});
  return entries_[place->second];
}

void FunctionTableBuilder::add(const VNBlock& block, Diagnostic& problems) {
  const std::u16string& name = block.getFunctionName();
  if (block.isVantorFunction() && !name.empty()) {
    addDefinition(block, problems);
  } else if (block.getType() == VN_BLOCK_FUNCTION_CALLER && !name.empty()) {
    // A caller makes an entry even when nothing has defined the function yet, so callers may come
    // before the definition or have none.
    Properties& entry = entryFor(name);
    entry.callerBlocks.push_back(&block);
    // One block that asks for no check is enough, and no later block takes that back.
    entry.skipCheck = entry.skipCheck || block.spec().doNotCheck;
  } else if (block.getType() == VN_BLOCK_MODEL_REFERENCE) {
    addExports(block, problems);
  }
}

void FunctionTableBuilder::addDefinition(const VNBlock& block, Diagnostic& problems) {
  Properties& entry = entryFor(block.getFunctionName());
  if (isDefined(entry)) {
    addProblem(problems, "DuplicateFunction",
               {pathOf(block), functionText(entry.name), pathOf(definerOf(entry))});
    return;
  }
  entry.definingBlock = &block;
  entry.visibility = block.spec().functionVisibility;
  entry.scope = scopeOf(block);
  entry.origin = block.getFullSID();
  entry.skipCheck = entry.skipCheck || block.spec().doNotCheck;
}

void FunctionTableBuilder::addExports(const VNBlock& modelReference, Diagnostic& problems) {
  const auto form = referenced_.find(modelReference.getReferencedModel());
  if (form == referenced_.end()) return;
  const VNCompBD& compiled = *form->second;
  if (referencedFormSet_.insert(&compiled).second) referencedForms_.push_back(&compiled);
  for (const fcncall::CompVantorFunction& exported : compiled.getCompVantorFunctions()) {
    if (exported.getFunctionCompiledVisibility() != VN_FUNCTION_EXPORTED) continue;
    Properties& entry = entryFor(exported.getName());
    if (entry.origin == exported.getOrigin()) continue;  // the same function by another way
    if (isDefined(entry)) {
      addProblem(problems, "DuplicateFunction",
                 {pathOf(modelReference), functionText(entry.name), pathOf(definerOf(entry))});
      continue;
    }
    entry.modelReferenceBlock = &modelReference;
    entry.visibility = VN_FUNCTION_EXPORTED;
    entry.origin = exported.getOrigin();
  }
}

// The paths in the models below, of each function in the order the models were first met;
// this model's own are made when asked for. One pass over the referenced forms' functions: a
// model may reference many models, each with functions of its own.
void FunctionTableBuilder::addReferencedPaths() {
  std::vector<std::unordered_set<std::u16string>> seen(entries_.size());
  for (const VNCompBD* form : referencedForms_) {
    for (const fcncall::CompVantorFunction& there : form->getCompVantorFunctions()) {
      const auto found = index_.find(there.getName());
      if (found == index_.end()) continue;
      Properties& entry = entries_[found->second];
      for (std::u16string& path : there.getPaths())
        if (seen[found->second].insert(path).second)
          entry.referencedPaths.push_back(std::move(path));
    }
  }
}

std::vector<fcncall::CompVantorFunction> FunctionTableBuilder::finish() {
  if (!referencedForms_.empty()) addReferencedPaths();
  std::vector<fcncall::CompVantorFunction> table;
  table.reserve(entries_.size());
  for (Properties& entry : entries_) table.emplace_back(std::move(entry));
  return table;
}

}  // namespace vn::detail
