#include "mapping/OfferedTextsRevision.hpp"

#include <atomic>

namespace codemapping_cpp {

namespace {
// Atomic, as every mapping shares it, but advanced without a locked increment: every list
// change advances it, and mappings are not edited from several threads at once.
std::atomic<std::uint64_t> revision{0};
}  // namespace

std::uint64_t offeredTextsRevision() { return revision.load(std::memory_order_relaxed); }

void advanceOfferedTextsRevision() {
  revision.store(revision.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace codemapping_cpp
