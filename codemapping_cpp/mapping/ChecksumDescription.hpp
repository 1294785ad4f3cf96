#pragma once

namespace codemapping_cpp {

// The description number of every item the mapping adds to a model's structural checksum: the
// host's text "C++ code mapping setting".
inline constexpr int kMappingChecksumDescription = 215;

}  // namespace codemapping_cpp
