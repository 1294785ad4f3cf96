#pragma once

#include <optional>
#include <string>

#include "host/Export.hpp"

namespace codemapping_cpp {

// The host's DDS script functions, as the mapping asks them.
class CODEMAPPING_API DDSCalls {
 public:
  // The reader (`isInport`) or writer path of a root port of a model, given by topic and QoS
  // profile. A failing script call raises its error.
  static std::string readerWriterPath(const std::u16string& modelName,
                                      const std::u16string& portName, const std::string& topic,
                                      const std::string& profile, bool isInport);
  // The checksum text of a model's DDS data model; none when the script call fails.
  static std::optional<std::string> dataModelChecksum(const std::u16string& modelDisplayName);
};

}  // namespace codemapping_cpp
