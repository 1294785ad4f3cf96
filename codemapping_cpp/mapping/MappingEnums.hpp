#pragma once

#include <cstdint>

#include <vantor/codespecifications.hpp>
#include <vantor/typedproperty.hpp>

#include "host/Export.hpp"
#include "host/PackageNames.hpp"

namespace codemapping_cpp {

// How a root message port is customised.
enum MessageCustomizationKind : std::int32_t {
  MessageCustomizationKind_NONE = 0,
  MessageCustomizationKind_POSIX = 1,
  MessageCustomizationKind_DDS = 2,
};

// How a DDS reader or writer is configured.
enum DDSConfigurationMode : std::int32_t {
  DDSConfigurationMode_TopicAndQoS = 0,
  DDSConfigurationMode_XMLTag = 1,
};

}  // namespace codemapping_cpp

namespace vn::mi {

template <>
struct ScriptEnumType<codemapping_cpp::MessageCustomizationKind>
    : codemapping_cpp::PackageEnum<"MessageCustomizationKind"> {};
template <>
struct ScriptEnumType<codemapping_cpp::DDSConfigurationMode>
    : codemapping_cpp::PackageEnum<"DDSConfigurationMode"> {};

}  // namespace vn::mi

// Value tables of the plug-in's enumeration types, built at load time.
CODEMAPPING_API extern const EnumMsgIds MessageCustomizationKind_EnumStr;
CODEMAPPING_API extern const EnumMsgIds DDSConfigurationMode_EnumStr;
