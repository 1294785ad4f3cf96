#pragma once

#include <vector>

#include "host/Export.hpp"

class VNRootBD;
class VNCompBD;
class vnChecksumInfoRec;

namespace codemapping_cpp {

class BlockMapping;

// The DDS readers and writers of a model's root message ports.
class CODEMAPPING_API DDSUtils {
 public:
  // Derives the reader/writer path of every DDS port of `mappings` (message-port mappings of
  // type P) that is given by topic and profile. A failing script call raises its error; the
  // paths stored before it stay.
  template <class P>
  static void updateDDSMapping(VNRootBD* diagram, const std::vector<BlockMapping*>& mappings,
                               bool isInport);
  // Adds the model's DDS data-model checksum text as one 8-bit item; nothing for a model
  // compiled as a model-reference target, nor when the script call fails. With the other
  // checksum contributions, in mapping/ChecksumContributions.cpp.
  static void AddToMdlStructuralChecksum(const VNCompBD& compiled, vnChecksumInfoRec& record);
};

}  // namespace codemapping_cpp
