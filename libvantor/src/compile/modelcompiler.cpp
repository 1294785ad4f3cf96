/*
 * Compiles a model and the models it reaches through references, and returns the compiled form of
 * the top one. Referenced models come first, because compiling a model reads the finished forms of
 * those it references. For each model, one walk over the blocks collects rate slots, functions and
 * systems; the rate table is built from the slots, the task list from the rate table, and the
 * results are moved into one VNCompBD. The models themselves are written to only in a last pass,
 * once every compile has succeeded.
 */
#include "compile/modelcompiler.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "compile/ratetable.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

// One visit of every block, depth first in graphical order: its rate slot, its part of the
// function table and of the system list.
class BlockWalk {
 public:
  BlockWalk(const VNRootBD& model, const CompiledForms& done, Diagnostic& problems)
      : functions_(done), problems_(problems) {
    records_.reserve(model.blockCount());
    // System 0 is the model's own graph, with no block. Its entry stays at the bottom of graphs_,
    // so enter finds a holder for top-level blocks too.
    systems_.push_back({});
    graphs_.push_back({0, false});
    walkBlocks(
        model.blocks(), [this](const VNBlock& block) { enter(block); },
        [this](const VNBlock& block) {
          if (holdsGraph(block)) graphs_.pop_back();
        });
  }

  const SampleTimeSlots& slots() const { return slots_; }
  FunctionTableBuilder& functions() { return functions_; }
  std::vector<VNCompSystem> takeSystems() { return std::move(systems_); }

  // Each block's record holds its rate's slot until the rate table gives the TIDs.
  std::vector<VNCompBlock> takeRecords() { return std::move(records_); }

 private:
  // A graph being walked: the system it is, and whether its blocks get no C implementation.
  struct Graph {
    // An index into systems_, since that vector grows during the walk and a pointer into it could
    // dangle.
    std::size_t system;
    bool noCImplementation;
  };

  static bool holdsGraph(const VNBlock& block) {
    return block.getType() == VN_BLOCK_CHART || block.getType() == VN_BLOCK_SUBSYSTEM;
  }

  void enter(const VNBlock& block) {
    const Graph in = graphs_.back();
    const bool chart = block.getType() == VN_BLOCK_CHART;
    // A chart gets no C implementation, nor does anything below it. A subsystem that is a library
    // reference passes this on to its contents only; the block itself follows the graph it lies
    // in.
    records_.emplace_back(block, slots_.add(block), in.noCImplementation || chart);
    functions_.add(block, problems_);
    if (block.getType() == VN_BLOCK_MODEL_REFERENCE)
      systems_[in.system].modelReferenceBlocks.push_back(&block);
    if (holdsGraph(block)) {
      systems_.push_back({&block, {}});
      graphs_.push_back(
          {systems_.size() - 1, in.noCImplementation || chart || block.isLibraryReference()});
    }
  }

  SampleTimeSlots slots_;
  FunctionTableBuilder functions_;
  Diagnostic& problems_;
  std::vector<VNCompBlock> records_;
  std::vector<VNCompSystem> systems_;
  std::vector<Graph> graphs_;  // the graphs that hold the block being walked, innermost last
};

[[noreturn]] void raiseProblems(const Diagnostic& problems) {
  vnsvThrowIExceptionFromDiagnostic(problems);
}

}  // namespace

std::vector<VNRootBD*> ModelCompiler::hierarchyOf(VNRootBD& top) {
  // Depth first without recursion: a chain of references is as long as its files make it.
  struct Visit {
    VNRootBD* model;
    std::map<double, VNBlock*>::const_iterator next;  // its next model-reference block
  };
  std::vector<VNRootBD*> order;
  std::unordered_set<const VNRootBD*> seen = {&top};
  std::vector<Visit> pending = {{&top, top.modelReferences_.begin()}};
  while (!pending.empty()) {
    Visit& visit = pending.back();
    if (visit.next == visit.model->modelReferences_.end()) {
      // A model is listed once its references are used up. If top references A and B, and A
      // references B, the order is B, A, top.
      order.push_back(visit.model);
      pending.pop_back();
      continue;
    }
    // The iterator moves on before the push below, which may reallocate pending and invalidate
    // visit. A reference without a loaded model is passed over here; compileOne reports it.
    VNRootBD* referenced = (visit.next++)->second->getReferencedModel();
    if (referenced && seen.insert(referenced).second)
      pending.push_back({referenced, referenced->modelReferences_.begin()});
  }
  return order;
}

std::shared_ptr<const VNCompBD::Revision> ModelCompiler::revisionOf(const VNRootBD& model,
                                                                    const CompiledForms& done) {
  auto revision = std::make_shared<VNCompBD::Revision>();
  revision->model = model.getHandle();
  revision->revision = model.getStructureRevision();
  std::unordered_set<const VNCompBD::Revision*> listed;
  for (const auto& [handle, block] : model.modelReferences_) {
    const auto form = done.find(block->getReferencedModel());
    if (form == done.end()) continue;
    if (listed.insert(form->second->revision_.get()).second)
      revision->referenced.push_back(form->second->revision_);
  }
  return revision;
}

ModelCompiler::Compiled ModelCompiler::compileOne(VNRootBD& model, const VNCompBD::Build& build,
                                                  const CompiledForms& done) {
  Diagnostic problems;
  for (const auto& [handle, block] : model.modelReferences_)
    if (!block->getReferencedModel())
      addProblem(problems, "ModelNotLoaded", {pathOf(*block), block->spec().modelFile});
  // Unloaded models are reported together, before the walk, so that the later steps find every
  // reference loaded.
  if (!problems.empty()) raiseProblems(problems);
  const bool multitasking = model.getBoolSetting("Multitasking");
  BlockWalk walk(model, done, problems);
  RateTable rates = buildRateTable(model, walk.slots(), multitasking, problems);
  TaskList tasks = buildTaskList(model, rates, multitasking, problems);
  // The walk, the rate table and the task list share one list, so a single error can carry
  // problems from several steps.
  if (!problems.empty()) raiseProblems(problems);

  VNCompBD::Parts parts;
  parts.root = &model;
  parts.revision = revisionOf(model, done);
  parts.blocks = walk.takeRecords();
  // Until here tid_ is the slot given in the walk. This replaces it by the TID, so it must be done
  // exactly once.
  for (VNCompBlock& record : parts.blocks) record.tid_ = rates.tidOf(record.tid_);
  // Moves the rates out of the table, so buildTaskList has to come before.
  parts.service = std::make_unique<vnexec::CompileService>(
      rates.fundamentalStep, vnexec::vnstor::RateRegistry(std::move(rates.rates)));
  parts.tasks = std::move(tasks.tasks);
  parts.taskTIDs = std::move(tasks.tids);
  parts.multitasking = multitasking;
  parts.functions = walk.functions().finish();
  parts.systems = walk.takeSystems();
  parts.build = build;
  return {&model, std::make_shared<const VNCompBD>(std::move(parts)),
          std::move(tasks.newIdentifiers)};
}

void ModelCompiler::commit(const Compiled& compiled) {
  VNRootBD& model = *compiled.model;
  // identifierOf finds these in the next compile, so a rate keeps its task identifier as long as
  // its key stays the same.
  for (const auto& [key, identifier] : compiled.newIdentifiers)
    model.addTaskIdentifier(key, identifier);
  model.compiled_ = compiled.form;
  model.mdlRefTargetType_ = compiled.form->getMdlRefTgtType();
}

std::shared_ptr<const VNCompBD> ModelCompiler::compile(VNRootBD& top,
                                                       const CompileOptions& options) {
  if (options.accelerated && options.target == VN_MDLREF_CODE) {
    Diagnostic problems;
    addProblem(problems, "AcceleratedCode", {});
    raiseProblems(problems);
  }
  // Nothing is kept until every model has compiled: a failed compile changes nothing.
  std::vector<Compiled> compiled;
  CompiledForms done;
  for (VNRootBD* model : hierarchyOf(top)) {
    const VNCompBD::Build build{options.target, model != &top && options.target != VN_MDLREF_NONE,
                                options.accelerated};
    compiled.push_back(compileOne(*model, build, done));
    done.emplace(model, compiled.back().form);
  }
  for (const Compiled& each : compiled) commit(each);
  // hierarchyOf lists top last, so the last form is the one asked for.
  return compiled.back().form;
}

}  // namespace vn::detail

std::shared_ptr<const VNCompBD> vn::compile(VNRootBD& model, const CompileOptions& options) {
  return detail::ModelCompiler::compile(model, options);
}
