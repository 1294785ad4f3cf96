#pragma once

// CachedArgSpecs: the step-function argument cache of a model mapping.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <vantor/fcnprotoctrlargument.hpp>

#include "host/Export.hpp"

class VNBlock;
class VNRootBD;

namespace codemapping_cpp {

// The model's step-function arguments as the older function-prototype control describes them,
// derived from the step prototype so that they need not be parsed again.
class CODEMAPPING_API CachedArgSpecs {
 public:
  using ArgSpecs = std::vector<gxlCPPFcnProtoCtrlArgSpec>;
  using ArgSpecKey = std::function<std::uint64_t(const gxlCPPFcnProtoCtrlArgSpec&)>;

  // The model whose ports the arguments stand for; set before any population.
  VNRootBD* getRootBd() const { return rootBd_; }
  void setRootBd(VNRootBD* rootBd) { rootBd_ = rootBd; }

  // One spec per argument of the prototype, as the host's argument queries answer.
  void PopulateStepArgSpecData(const std::string& prototype);
  // One spec per root port (inports, then outports), with names and qualifiers from the
  // prototype when there is one.
  void PopulateArgSpecData(const std::string& prototype);

  std::size_t GetNumArgs() const { return inportSpecs_.size() + outportSpecs_.size(); }
  // The first spec of the type (inport for 0, outport otherwise) with this port index.
  gxlCPPFcnProtoCtrlArgSpec* GetArgSpec(CPPFcnProtoCtrlVnObjectType type, std::size_t portIndex);
  // The first spec at position i + 1, inports first.
  gxlCPPFcnProtoCtrlArgSpec* GetArg(std::size_t i);
  // Inport names first, then outport names; past both raises std::out_of_range.
  std::string GetNormalizedPortName(std::size_t i) const;
  // Every spec, inports and outports together, by position.
  ArgSpecs inPositionOrder() const;
  bool isEmpty() const { return inportSpecs_.empty() && outportSpecs_.empty(); }
  // Empties the lists; the model stays.
  void clear();

  static gxlCPPFcnProtoCtrlArgSpec* GetArgSpecHelper(ArgSpecs& specs, const ArgSpecKey& key,
                                                     std::uint64_t value);

 private:
  void append(gxlCPPFcnProtoCtrlArgSpec spec);
  // Root inports, a composite port's blocks counted once, then root outports.
  std::vector<const VNBlock*> rootPorts() const;

  ArgSpecs inportSpecs_;
  ArgSpecs outportSpecs_;
  std::vector<std::string> normalizedInportNames_;
  std::vector<std::string> normalizedOutportNames_;
  VNRootBD* rootBd_ = nullptr;
};

}  // namespace codemapping_cpp
