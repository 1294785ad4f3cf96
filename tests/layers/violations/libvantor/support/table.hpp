#pragma once
// The host's support library prefetches by hand.
inline void fetch(const void* cell) { __builtin_prefetch(cell); }
