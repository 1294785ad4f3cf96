#pragma once

// Symbols of the host library that the plug-in and the command-line host link against.
#define VANTOR_API __attribute__((visibility("default")))
