/*
 * Hands the host the package version constant without needing prior initialisation.
 */
#include "frame/Version.hpp"

#include <vantor/version.hpp>

extern "C" const char* QNVersion_codemapping_cpp() { return vn::kPackageVersion; }
