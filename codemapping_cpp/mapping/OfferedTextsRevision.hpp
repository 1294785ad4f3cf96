#pragma once

#include <cstdint>

#include "host/Export.hpp"

namespace codemapping_cpp {

// A count of the changes that can alter the texts a model mapping offers the structural
// checksum: an entry entering or leaving any mapping list, a message port taking another
// customisation, a field of any customisation changing. A mapping that kept its texts at one
// count builds them again at another. One count for every mapping: a change anywhere only
// costs the next checksum of each mapping one walk over its ports.
CODEMAPPING_API std::uint64_t offeredTextsRevision();
CODEMAPPING_API void advanceOfferedTextsRevision();

}  // namespace codemapping_cpp
