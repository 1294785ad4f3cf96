#pragma once

#include <string>

#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CachedArgSpecs;
class CppModelMapping;

// How the mapping classes announce their changes to scripts.
class CODEMAPPING_API MappingEvents {
 public:
  // Fires an event with the plain event data through the script function "notify"; an error
  // of a listener or of the call never reaches the caller.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName);
  // Fires an event with mapping event data ("EventName" and "Source"). The flag and the second
  // object are accepted for callers' sake and not used.
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                        const std::u16string& sourceText, bool flag, const vn::mi::Handle* other);
  // Announces one periodic function on the model mapping: "Step" when output and update are
  // combined, else "Output" then "Update" (two events), each followed by the decimal TID in a
  // multitasking model. A listener that deletes the mapping ends the announcement.
  static void fireEventForPeriodicFunction(const CppModelMapping* mapping, bool combined,
                                           bool singleTasking, const std::string& eventName,
                                           int tid);
  // Empties the step argument cache; fires nothing.
  static void fireEventClearCache(CachedArgSpecs& cache);
};

}  // namespace codemapping_cpp
