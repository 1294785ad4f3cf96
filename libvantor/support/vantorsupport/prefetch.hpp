#pragma once

namespace vn {

// Starts bringing the cache line that holds the byte at `address` into the cache, for a read to
// come; an address of nothing (null) fetches nothing and is no fault. Always inlined, as the
// loops that call it: a function that only prefetches for one is taken without effect.
[[gnu::always_inline]] inline void prefetch(const void* address) { __builtin_prefetch(address); }

}  // namespace vn
