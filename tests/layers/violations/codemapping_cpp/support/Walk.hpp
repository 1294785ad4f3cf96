#pragma once
// The support layer prefetches by hand.
template <class T>
void prefetch(const T& object) {
  __builtin_prefetch(&object);
}
