#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vantor/handle.hpp>
#include <vantor/model.hpp>

#include "mapping/MappingList.hpp"
#include "mapping/MappingUtils.hpp"
#include "support/Prefetch.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// What the synchronisation passes share: the blocks they act on and the texts their events
// carry.
namespace SyncSupport {

// The block of a handle when it is a block of the mapping's model; null for a handle that
// names no block, a block of another model, or a mapping without a model.
VNBlock* blockOfModel(const CppModelMapping& mapping, double blockHandle);

// Root ports by what maps them: a function-call Inport, another Inport, an Outport. Blocks
// below the root graph and other blocks are no root port. Inline: a whole-model pass asks it of
// every block of the root graph.
enum class RootPort : std::uint8_t { None, FunctionCall, Inport, Outport };
inline constexpr std::size_t kRootPortKinds = 4;
inline RootPort rootPortOf(const VNBlock& block) {
  if (!block.isRootLevel()) return RootPort::None;
  switch (block.getType()) {
    case VN_BLOCK_INPORT:
      return block.isRootFunctionCallInport() ? RootPort::FunctionCall : RootPort::Inport;
    case VN_BLOCK_OUTPORT:
      return RootPort::Outport;
    default:
      return RootPort::None;
  }
}

// Event texts: the block's formatted path, and the name of the function it defines or calls
// (empty for other blocks), which also finds the function's mapping.
std::u16string blockPath(const VNBlock& block);
inline const std::u16string& functionName(const VNBlock& block) { return block.getFunctionName(); }
// The blocks a pass walked before have left the cache since: a walk over them again fetches
// what it reads of each this many blocks ahead.
inline constexpr std::size_t kFetchAhead = 8;
// What the questions for default prototypes read of a block, fetched ahead.
[[gnu::always_inline]] inline void fetchFunctionName(const VNBlock* block) {
  prefetch(functionName(*block));
}

// Destroys an entry that is out of its list, unless a listener of its removal gave it an owner
// again meanwhile: then it is that owner's.
template <class T>
void destroyUnlessOwned(std::unique_ptr<T> taken) {
  if (taken && taken->owner() != vn::mi::Owner::None) static_cast<void>(taken.release());
}

// The same once `announce` has told of its removal.
template <class T, class Announce>
void destroyAfterAnnouncing(std::unique_ptr<T> taken, Announce announce) {
  announce();
  destroyUnlessOwned(std::move(taken));
}

// Takes an entry out of its list, announces `event` with `text` on the list's mapping while the
// entry still exists, then destroys the entry. Block mappings are the host's table's to destroy
// (unless a listener destroyed one already); a function mapping that a listener gave to an
// owner again is that owner's.
template <class M, class T, class Ownership>
void removeAnnounced(M& mapping, MappingList<T, Ownership>& list, T* entry,
                     const std::string& event, const std::u16string& text) {
  if constexpr (!Ownership::kOwns) {
    const vn::mi::WeakRef<T> removed(entry);
    list.release(entry);
    MappingUtils::fireEvent(&mapping, event, text, true, nullptr);
    if (T* left = removed.get()) left->destroy();
  } else {
    destroyAfterAnnouncing(list.takeOut(entry),
                           [&] { MappingUtils::fireEvent(&mapping, event, text, true, nullptr); });
  }
}

}  // namespace SyncSupport

}  // namespace codemapping_cpp
