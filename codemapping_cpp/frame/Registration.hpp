#pragma once

#include <vantor/pluginapi.hpp>
#include <vantor/tessalmapping_core.hpp>

#include "host/Export.hpp"

extern "C" {
CODEMAPPING_API void QNInitialize_codemapping_cpp(void* unused);
CODEMAPPING_API void QNTerminate_codemapping_cpp();
// The free operations the host calls, in the host's table; the same table on every call, valid
// while the library is loaded.
CODEMAPPING_API const vn::PluginOperations* QNHostOperations_codemapping_cpp();
}

namespace codemapping_cpp {

// The enumeration types this library registered; emptied at termination.
CODEMAPPING_API const tessalmapping_core::EnumTypeList& registeredEnumTypes();

}  // namespace codemapping_cpp
