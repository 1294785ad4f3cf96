/*
 * Notes a model's root ports in block order, stamped with the model's structure revision.
 */
#include "sync/RootPorts.hpp"

namespace codemapping_cpp {

RootPorts RootPorts::of(const VNRootBD& model) {
  RootPorts noted(model);
  for (const auto& block : model.blocks()) noted.meet(*block);
  return noted;
}

// Taken before any block is met, so a revision change during the walk makes standsFor false.
RootPorts::RootPorts(const VNRootBD& model) : structureRevision_(model.getStructureRevision()) {}

bool RootPorts::standsFor(const VNRootBD& model) const {
  return model.getStructureRevision() == structureRevision_;
}

}  // namespace codemapping_cpp
