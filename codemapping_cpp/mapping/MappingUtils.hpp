#pragma once

#include <string>
#include <vector>

#include <vantor/handle.hpp>

#include "host/Export.hpp"

class VNRootBD;

namespace codemapping_cpp {

class BlockMapping;
class CppModelMapping;

// Static operations shared by the mapping classes.
class CODEMAPPING_API MappingUtils {
 public:
  // Fires an event with the plain event data through the script function "notify"; an error
  // of a listener or of the call never reaches the caller.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName);
  // Fires an event with mapping event data ("EventName" and "Source"). The flag and the second
  // object are accepted for callers' sake and not used.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                        const std::u16string& sourceText, bool flag,
                        const vn::mi::Handle* other);

  // The model's active mapping under each key of this library (one key, so one entry, null
  // when the model has no such mapping).
  static std::vector<CppModelMapping*> getCppMappings(VNRootBD* model);

  // Derives the reader/writer path of every DDS port of `mappings` (message-port mappings of
  // type P) that is given by topic and profile. A failing script call raises its error; the
  // paths stored before it stay.
  template <class P>
  static void updateDDSMapping(VNRootBD* diagram, const std::vector<BlockMapping*>& mappings,
                               bool isInport);
};

}  // namespace codemapping_cpp
