#pragma once

#include <vantor/handle.hpp>

#include "mapping/MappingList.hpp"

namespace codemapping_cpp {

// The ownership of a list that owns its entries, as the function lists do: it takes each entry
// over from whoever held it, and deletes what it destroys or hands it to the scripting side.
struct OwnedEntries {
  static constexpr bool kOwns = true;
  static constexpr Dropped kDroppedWithList = Dropped::Destroyed;

  // Makes an entry one of the holder's (a working list's, for no holder). What raises (a second
  // C++ owner, a parent that lists it already) raises before anything changes.
  template <class T>
  static void admit(T& entry, CppModelMapping* holder) {
    entry.checkCanBeTakenOver();
    if (holder) entry.setParentMapping(holder);
    entry.takeOverFromM();
  }
  // A released entry goes to the scripting side: deleted now if no script value refers to it.
  template <class T>
  static void dispose(T* entry, Dropped how) {
    if (how == Dropped::Released)
      vn::mi::releaseToM(entry);
    else
      delete entry;
  }
};

template <class T>
using OwningList = MappingList<T, OwnedEntries>;

}  // namespace codemapping_cpp
