/*
 * Builds the two feature switches as function-local statics and publishes their addresses through
 * exported constant pointers. The pointers are filled during static initialization, so
 * initializers in other source files cannot count on them being set yet.
 */
#include "host/Features.hpp"

namespace {

constexpr const char* kSourcePath = "mapping/CppModelMapping";

VnFeature& cppCodeInterfaceCustomization() {
  static VnFeature feature(
      "CppCodeInterfaceCustomization",
      "Enable C++ Mapping for code perspective when C++ Class interface packaging is selected",
      "Vantor Tessal[CppCodeInterfaceCustomization]", kSourcePath, 2066226, 1);
  return feature;
}

VnFeature& cppIOCustomization() {
  static VnFeature feature("CppIOCustomization", "Enable C++ Mapping for root message IO ports",
                           "Vantor Tessal[CppIOCustomization]", kSourcePath, 2158360, 1);
  return feature;
}

}  // namespace

VnFeature* const VNFEAT_CppCodeInterfaceCustomization = &cppCodeInterfaceCustomization();
VnFeature* const VNFEAT_CppIOCustomization = &cppIOCustomization();
