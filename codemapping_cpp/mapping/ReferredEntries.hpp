#pragma once

#include "mapping/MappingList.hpp"

namespace codemapping_cpp {

// The ownership of a list that only refers to its entries, as the port lists do: the host's
// per-block table owns them, and an entry the list destroys asks its owner to destroy it.
struct ReferredEntries {
  static constexpr bool kOwns = false;
  static constexpr Dropped kDroppedWithList = Dropped::Released;

  // Makes an entry one of the holder's (a working list's, for no holder).
  template <class T>
  static void admit(T& entry, CppModelMapping* holder) {
    if (holder) entry.setParentMapping(holder);
  }
  // A released entry stays with its owner.
  template <class T>
  static void dispose(T* entry, Dropped how) {
    if (how == Dropped::Destroyed) entry->destroy();
  }
};

template <class T>
using ReferringList = MappingList<T, ReferredEntries>;

}  // namespace codemapping_cpp
