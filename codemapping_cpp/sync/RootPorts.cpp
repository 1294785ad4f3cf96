#include "sync/RootPorts.hpp"

namespace codemapping_cpp {

RootPorts RootPorts::of(const VNRootBD& model) {
  RootPorts noted(model);
  for (const auto& block : model.blocks()) noted.meet(*block);
  return noted;
}

// Room for every block of the root graph: the list then never grows during the walk.
RootPorts::RootPorts(const VNRootBD& model) : structureRevision_(model.getStructureRevision()) {
  ports_.reserve(model.blocks().size());
}

bool RootPorts::standsFor(const VNRootBD& model) const {
  return model.getStructureRevision() == structureRevision_;
}

}  // namespace codemapping_cpp
