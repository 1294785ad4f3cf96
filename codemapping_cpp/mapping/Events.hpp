#pragma once

#include <string>

#include <boost/signals2/signal.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

namespace events {

// The process-wide change signal that host code can follow.
using CppModelMappingSignal =
    boost::signals2::signal<void(const CppModelMapping*, const std::string&, const std::u16string&),
                            boost::signals2::optional_last_value<void>, int>;

CODEMAPPING_API boost::signals2::connection connectCppModelMappingEvent(
    const CppModelMappingSignal::slot_type& slot);

}  // namespace events
}  // namespace codemapping_cpp
