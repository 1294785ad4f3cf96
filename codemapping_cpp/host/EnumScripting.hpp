#pragma once

#include <vantor/codespecifications.hpp>
#include <vantor/typedproperty.hpp>

#include "host/PackageNames.hpp"

// The host's enumerations that mapping properties and methods carry, under the names this
// library registers them with.
namespace vn::mi {

template <>
struct ScriptEnumType<CodeSpecifications::CppModelElementType>
    : codemapping_cpp::PackageEnum<"CppModelElementType"> {};
template <>
struct ScriptEnumType<CodeSpecifications::CppMemberVisibility>
    : codemapping_cpp::PackageEnum<"CppMemberVisibility"> {};
template <>
struct ScriptEnumType<CodeSpecifications::CppAccessMethods>
    : codemapping_cpp::PackageEnum<"CppAccessMethods"> {};
template <>
struct ScriptEnumType<CodeSpecifications::CppDataPropertyKind>
    : codemapping_cpp::PackageEnum<"CppDataPropertyKind"> {};

}  // namespace vn::mi
