#pragma once

#include <cstddef>

#include <vantorsupport/addresstable.hpp>

namespace codemapping_cpp {

// The slot of each entry of a MappingList, by the entry's address.
using SlotIndex = vn::AddressTable<std::size_t>;

}  // namespace codemapping_cpp
