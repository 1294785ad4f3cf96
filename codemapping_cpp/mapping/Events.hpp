#pragma once

#include <string>

#include <boost/signals2/signal.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

namespace events {

// The process-wide change signal that host code can follow: every event fired on a model
// mapping reaches its slots after the event's listeners, with the mapping, the event name and the
// source text (empty for the plain form).
using CppModelMappingSignal =
    boost::signals2::signal<void(const CppModelMapping*, const std::string&, const std::u16string&),
                            boost::signals2::optional_last_value<void>, int>;

CODEMAPPING_API boost::signals2::connection connectCppModelMappingEvent(
    const CppModelMappingSignal::slot_type& slot);

// Whether any slot is connected: events fired on a model mapping reach them.
bool cppModelMappingEventIsFollowed();

// Calls the connected slots. A slot's error is reported as a warning, like a listener's, and the
// slots after it do not run.
void emitCppModelMappingEvent(const CppModelMapping& mapping, const std::string& eventName,
                              const std::u16string& sourceText);

}  // namespace events
}  // namespace codemapping_cpp
