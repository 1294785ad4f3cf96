#pragma once

// The texts of a planned class: its header and source, and the IDL of the DDS message type.
#include <string>

#include "codegen/classplan.hpp"

namespace vn::codegen::detail {

// The IDL file every class with DDS ports includes the header of, which `idlc -l c` compiles.
inline constexpr const char* kMessageTypeIdl = "vantor_signal.idl";
inline constexpr const char* kMessageTypeHeader = "vantor_signal.h";

std::string headerText(const ClassPlan& plan);
std::string sourceText(const ClassPlan& plan);
std::string messageTypeIdl();

}  // namespace vn::codegen::detail
