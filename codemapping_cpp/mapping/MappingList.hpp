#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <vantor/handle.hpp>

#include "support/IndexedList.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// What becomes of entries that a list drops.
enum class Dropped : std::uint8_t { Destroyed, Released };

template <class T>
concept NamedEntry = requires(const T& entry) {
  { entry.getVantorEntryPointFunctionName() } -> std::convertible_to<std::u16string>;
};

// How the mapping lists find their entries: by the address of the entry's handle (the one its
// destructor tells the lists of), and named entries by their function name too.
template <class T>
struct MappingEntryKeys {
  static const void* keyOf(const T* entry) { return static_cast<const vn::mi::Handle*>(entry); }
  static const std::u16string& nameOf(const T& entry) requires NamedEntry<T> {
    return entry.getVantorEntryPointFunctionName();
  }
};

// One of the model mapping's lists: an indexed list of its entries, whose parent link it sets
// to the mapping that holds it, and whose ownership follows `Ownership` (OwnedEntries: the list
// owns its entries; ReferredEntries: whoever owns them destroys them). It tells its holder of
// every change of its entries through the callback the holder gives it.
template <class T, class Ownership>
class MappingList {
  using Entries = IndexedList<T, MappingEntryKeys<T>>;

 public:
  using const_iterator = typename Entries::const_iterator;

  // `holder` is the mapping whose entries these are; null for a working list that only gathers
  // entries (it sets no parent links, and its name index does not follow later renames, which
  // reach only the lists of an entry's parent: an entry renamed untold is found by neither name).
  // `changed` is called after each entry enters or leaves the list; none for no one to tell.
  explicit MappingList(CppModelMapping* holder, std::function<void()> changed = {})
      : holder_(holder), changed_(std::move(changed)) {}
  MappingList(const MappingList&) = delete;
  MappingList& operator=(const MappingList&) = delete;
  // Drops every entry as its ownership has it (an owning list destroys them), last to first.
  ~MappingList() { clear(Ownership::kDroppedWithList); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // The entry at a 0-based position, or null.
  T* at(std::size_t index) const { return entries_.at(index); }
  T* operator[](std::size_t index) const { return at(index); }
  T* front() const { return at(0); }
  T* back() const { return entries_.back(); }
  bool contains(const T* entry) const { return entry && entries_.contains(key(entry)); }
  bool containsHandle(const vn::mi::Handle* entry) const { return entries_.contains(entry); }
  // The entry's position counted from 1, or 0 when it is not listed.
  std::size_t position(const T* entry) const { return entry ? entries_.position(key(entry)) : 0; }
  // The entries in order, as a plain copy.
  std::vector<T*> entries() const { return entries_.entries(); }
  // Links to the entries in order that read as null once an entry is deleted: loops that fire
  // events iterate this, as listeners may change the list.
  std::vector<vn::mi::WeakRef<T>> snapshot() const { return {begin(), end()}; }

  // The first entry of that name in list order, or null.
  T* findByName(const std::u16string& name) const {
    static_assert(NamedEntry<T>, "only named entries are found by name");
    return entries_.findByName(name);
  }

  // Appends an entry that this list does not hold yet (null and listed entries are ignored):
  // its parent becomes the holder, and an owning list takes it over from whoever held it. What
  // raises (a second C++ owner, a parent that lists it already) leaves everything as it was.
  void append(T* entry) {
    if (entry && entries_.append(entry, [&] { Ownership::admit(*entry, holder_); })) changed();
  }
  void append(std::unique_ptr<T> entry) { append(entry.release()); }

  // Takes an entry out of an owning list: the caller owns it from now on.
  std::unique_ptr<T> takeOut(T* entry) requires Ownership::kOwns {
    if (!unlist(entry)) return nullptr;
    entry->disownFromCpp();
    return std::unique_ptr<T>(entry);
  }
  // Drops an entry without deleting it. An owning list hands it to the scripting side (deleted
  // now if no script value refers to it); a referring list leaves it with its owner.
  void release(T* entry) {
    if (unlist(entry)) Ownership::dispose(entry, Dropped::Released);
  }
  // Drops an entry and has it destroyed by whoever owns it.
  void destroy(T* entry) {
    if (unlist(entry)) Ownership::dispose(entry, Dropped::Destroyed);
  }
  // Drops every entry, last to first.
  void clear(Dropped how) {
    while (T* last = back()) {
      unlist(last);
      Ownership::dispose(last, how);
    }
  }
  // The list holds `kept` from now on, in that order; the entries it held that are not kept are
  // destroyed or released, in their order. A list that holds `kept` already stays as it is.
  void rebuild(const std::vector<T*>& kept, Dropped notKept) {
    if (std::ranges::equal(*this, kept)) return;
    if (empty()) {
      entries_.clear();  // the holes it kept
      reserve(kept.size());
      for (T* entry : kept) append(entry);
      return;
    }
    const std::unordered_set<const T*> keep(kept.begin(), kept.end());
    for (T* entry : entries())
      if (!keep.contains(entry)) {
        unlist(entry);
        Ownership::dispose(entry, notKept);
      }
    const std::vector<T*> listed = entries();
    const std::unordered_set<const T*> wasListed(listed.begin(), listed.end());
    entries_.clear();
    changed();
    reserve(kept.size());
    for (T* entry : kept) {
      if (!entry || contains(entry)) continue;
      if (wasListed.contains(entry)) {
        entries_.append(entry);  // held already: its parent and owner stand
        changed();
      } else {
        append(entry);
      }
    }
  }

  // A hint for an entry about to be appended: its place in the index is fetched meanwhile.
  [[gnu::always_inline]] void prefetchPlaceOf(const T* entry) const {
    entries_.prefetchPlaceOf(key(entry));
  }
  // Room for `count` entries in the list and its indexes, so that appending them grows nothing.
  void reserve(std::size_t count) { entries_.reserve(count); }

  // Takes out an entry that is being destroyed elsewhere, without calling into it.
  void forget(const vn::mi::Handle* entry) {
    if (entries_.remove(entry)) changed();
  }
  // Keeps the name index right when a listed entry is renamed.
  void renamed(const vn::mi::Handle* entry) {
    static_assert(NamedEntry<T>, "only named entries are indexed by name");
    entries_.renamed(entry);
  }

 private:
  static const void* key(const T* entry) { return MappingEntryKeys<T>::keyOf(entry); }

  bool unlist(T* entry) {
    if (!entry || !entries_.remove(key(entry))) return false;
    changed();
    return true;
  }
  void changed() const {
    if (changed_) changed_();
  }

  CppModelMapping* holder_;
  std::function<void()> changed_;
  Entries entries_;
};

}  // namespace codemapping_cpp
