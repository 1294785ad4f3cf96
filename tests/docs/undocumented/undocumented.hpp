#pragma once

/// @file
/// A public header with one documented and one undocumented function.

/// Documented.
int documented();

int undocumented(int argument);
