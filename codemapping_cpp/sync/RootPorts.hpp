#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <vantor/model.hpp>

#include "host/Export.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp {

// The root ports of a model in the order of its root graph, each with what maps it, as a walk
// over the root graph met them. They stand for the model while its blocks stay as they were
// when noted.
class CODEMAPPING_API RootPorts {
 public:
  struct Port {
    VNBlock* block;
    SyncSupport::RootPort kind;
  };

  // Those of the whole model.
  static RootPorts of(const VNRootBD& model);

  // Starts noting the root ports of a walk over `model`.
  explicit RootPorts(const VNRootBD& model);
  // Notes a block of the root graph when it is a root port; asked of every one of them.
  void meet(VNBlock& block) {
    const SyncSupport::RootPort kind = SyncSupport::rootPortOf(block);
    if (kind == SyncSupport::RootPort::None) return;
    ports_.push_back({&block, kind});
    ++counts_[static_cast<std::size_t>(kind)];
  }
  // Whether no block of the model came, went or changed since the walk.
  bool standsFor(const VNRootBD& model) const;
  const std::vector<Port>& inOrder() const { return ports_; }
  // How many of the ports are of this kind.
  std::size_t count(SyncSupport::RootPort kind) const {
    return counts_[static_cast<std::size_t>(kind)];
  }

 private:
  std::uint64_t structureRevision_;
  std::vector<Port> ports_;
  std::array<std::size_t, SyncSupport::kRootPortKinds> counts_{};
};

}  // namespace codemapping_cpp
