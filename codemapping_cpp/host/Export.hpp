#pragma once

// Symbols of the plug-in that hosts and tests reach directly.
#define CODEMAPPING_API __attribute__((visibility("default")))
