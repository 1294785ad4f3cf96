/*
 * Tells whether a block can have a C implementation and makes one in its model's collection. Both
 * depend on the block's record in the model's compiled form, so without such a form the answer is
 * no and nothing is made.
 */
#include "vantor/codespecifications.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/functions.hpp"
#include "vantor/prototype.hpp"

bool MappingServicesUtil::canBuildCImplementation(const VNRootBD* model, const VNBlock* block) {
  if (!model || !block || &block->getRootBD() != model) return false;
  const VNCompBD* compiled = model->getCompBd();
  const VNCompBlock* record = compiled ? compiled->getCompiledBlock(block) : nullptr;
  return record && !record->cannotBuildCImplementation();
}

GXL_CORE::CImplementation* MappingServicesUtil::constructCImplFromPrototype(
    VNRootBD* model, const VNBlock* block, const std::string& prototype) {
  if (!canBuildCImplementation(model, block)) return nullptr;
  std::string name = prototype.empty() ? std::string() : vn::prototype::parse(prototype).name;
  // An empty prototype and one that parses to no name both fall back to the block's own function
  // name.
  if (name.empty()) name = GraphicalClasses::getFunctionName(block);
  return &model->getCImplementations().make(std::move(name), prototype);
}
