#pragma once

#include "host/Export.hpp"

extern "C" {
// The package version this plug-in was built as: a host that loads a plug-in by path can tell
// which one it has before initialising it.
CODEMAPPING_API const char* QNVersion_codemapping_cpp();
}
