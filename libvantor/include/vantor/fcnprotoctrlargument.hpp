#pragma once

// gxlCPPFcnProtoCtrlArgSpec: one argument of a function-prototype control.

#include <cstdint>
#include <string>

// The older function-prototype control's description of one step-function argument.
enum CPPFcnProtoCtrlVnObjectType : std::int32_t {
  CPP_FCN_PROTO_CTRL_INPORT = 0,
  CPP_FCN_PROTO_CTRL_OUTPORT = 1,
};

struct gxlCPPFcnProtoCtrlArgSpec {
  std::uint32_t category = 1;  // 0 pointer, 1 value, 2 any other category
  CPPFcnProtoCtrlVnObjectType objectType = CPP_FCN_PROTO_CTRL_INPORT;
  std::uint64_t position = 0;   // 1-based position in the whole argument list
  std::uint64_t portIndex = 0;  // 0-based index of the model port

  // A null text stands for the empty one.
  void SetArgName(const char* name) { argName_ = name ? name : ""; }
  void SetQualifier(const char* qualifier) { qualifier_ = qualifier ? qualifier : ""; }
  const std::string& GetArgName() const { return argName_; }
  const std::string& GetQualifier() const { return qualifier_; }

 private:
  std::string argName_;
  std::string qualifier_;
};
