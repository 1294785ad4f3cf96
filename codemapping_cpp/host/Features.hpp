#pragma once

#include <vantor/feature.hpp>

#include "host/Export.hpp"

// The plug-in's own feature switches, declared once per process.
CODEMAPPING_API extern VnFeature* const VNFEAT_CppCodeInterfaceCustomization;
CODEMAPPING_API extern VnFeature* const VNFEAT_CppIOCustomization;
