#pragma once

#include <vantor/tessalmapping_core.hpp>

#include "host/Export.hpp"

extern "C" {
CODEMAPPING_API void QNInitialize_codemapping_cpp(void* unused);
CODEMAPPING_API void QNTerminate_codemapping_cpp();
}

namespace codemapping_cpp {

// The enumeration types this library registered; emptied at termination.
CODEMAPPING_API const tessalmapping_core::EnumTypeList& registeredEnumTypes();

}  // namespace codemapping_cpp
