/*
 * Turns a step prototype's text or the model's root ports into argument specs, kept in one list
 * for inports and one for the rest, which the look-ups search from the front. Both population
 * methods clear the cache first and leave it empty unless setRootBd has supplied a model. The
 * look-ups return pointers into the lists, so a later population or clear invalidates them.
 * Positions and prototype arguments count from 1, port indexes and the callers' argument indexes
 * from 0.
 */
#include "mapping/StepArgumentCache.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "calls/PrototypeUtils.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

namespace {

std::uint32_t categoryCode(const std::string& category) {
  if (category == "Pointer") return 0;
  if (category == "Value") return 1;
  // Also the code for an empty or unknown category; the comparison is case-sensitive.
  return 2;
}

// A lone "&" counts as no qualifier.
std::string storedQualifier(std::string qualifier) { return qualifier == "&" ? "none" : qualifier; }

void setNameAndQualifier(gxlCPPFcnProtoCtrlArgSpec& spec, const qvArray* parsed, std::int32_t k) {
  spec.SetArgName(PrototypeUtils::getStepFunctionArgName(parsed, k).c_str());
  spec.SetQualifier(storedQualifier(PrototypeUtils::getStepFunctionQualifier(parsed, k)).c_str());
}

// Port number 1 becomes index 0. The result is unsigned, so a port number of 0 wraps to the
// largest 64-bit value.
std::uint64_t portIndexOf(std::int64_t portNumber) {
  return static_cast<std::uint64_t>(portNumber - 1);
}

// Port "Bus" with element "x" gives "Bus.x"; without an element the port name alone is the key.
std::u16string compositeKey(const VNBlock& block) {
  const std::u16string& element = block.getElementName();
  return element.empty() ? block.getPortName() : block.getPortName() + u"." + element;
}

}  // namespace

void CachedArgSpecs::clear() {
  inportSpecs_.clear();
  outportSpecs_.clear();
  normalizedInportNames_.clear();
  normalizedOutportNames_.clear();
}

void CachedArgSpecs::append(gxlCPPFcnProtoCtrlArgSpec spec) {
  (spec.objectType == CPP_FCN_PROTO_CTRL_INPORT ? inportSpecs_ : outportSpecs_)
      .push_back(std::move(spec));
}

// Leaves the normalized name lists empty, so GetNormalizedPortName raises for every index until
// PopulateArgSpecData has run.
void CachedArgSpecs::PopulateStepArgSpecData(const std::string& prototype) {
  clear();
  if (!rootBd_) return;
  const std::unique_ptr<qvArray> parsed = PrototypeUtils::parsePrototype(prototype);
  const std::int32_t count = PrototypeUtils::getStepFunctionNumArgs(parsed.get());
  const double model = rootBd_->getHandle();
  for (std::int32_t k = 1; k <= count; ++k) {
    gxlCPPFcnProtoCtrlArgSpec spec;
    setNameAndQualifier(spec, parsed.get(), k);
    spec.category = categoryCode(PrototypeUtils::getStepFunctionArgCategory(parsed.get(), k));
    spec.position = static_cast<std::uint64_t>(k);
    spec.portIndex = portIndexOf(PrototypeUtils::getStepFunctionPortNum(model, parsed.get(), k));
    const bool inport =
        PrototypeUtils::getStepFunctionVNObjectType(model, parsed.get(), k) == "Inport";
    spec.objectType = inport ? CPP_FCN_PROTO_CTRL_INPORT : CPP_FCN_PROTO_CTRL_OUTPORT;
    append(std::move(spec));
  }
}

std::vector<const VNBlock*> CachedArgSpecs::rootPorts() const {
  std::vector<const VNBlock*> ports;
  std::set<std::u16string> compositeKeysSeen;
  for (const auto& block : rootBd_->blocks()) {
    if (block->getType() != VN_BLOCK_INPORT) continue;
    // Two blocks keyed "Bus.x" yield one port, the first met, while "Bus.y" yields another.
    // Ordinary inports skip the key test and are all kept.
    if (block->isCompositePort() && !compositeKeysSeen.insert(compositeKey(*block)).second)
      continue;
    ports.push_back(block.get());
  }
  for (const auto& block : rootBd_->blocks())
    if (block->getType() == VN_BLOCK_OUTPORT) ports.push_back(block.get());
  return ports;
}

void CachedArgSpecs::PopulateArgSpecData(const std::string& prototype) {
  clear();
  if (!rootBd_) return;
  const std::unique_ptr<qvArray> parsed =
      prototype.empty() ? nullptr : PrototypeUtils::parsePrototype(prototype);
  std::int32_t k = 1;
  for (const VNBlock* block : rootPorts()) {
    gxlCPPFcnProtoCtrlArgSpec spec;
    // Argument k is paired with the k-th port purely by order, so this relies on rootPorts listing
    // inports before outports. Without a prototype the spec keeps its default name and qualifier.
    if (parsed) setNameAndQualifier(spec, parsed.get(), k);
    const bool inport = block->getType() == VN_BLOCK_INPORT;
    spec.objectType = inport ? CPP_FCN_PROTO_CTRL_INPORT : CPP_FCN_PROTO_CTRL_OUTPORT;
    spec.position = static_cast<std::uint64_t>(k);
    spec.portIndex = portIndexOf(block->getPortNumber());
    append(std::move(spec));
    (inport ? normalizedInportNames_ : normalizedOutportNames_)
        .push_back(MappingUtils::NormalizedName(vn::utf16ToUtf8(block->getName())));
    ++k;
  }
}

gxlCPPFcnProtoCtrlArgSpec* CachedArgSpecs::GetArgSpecHelper(ArgSpecs& specs, const ArgSpecKey& key,
                                                            std::uint64_t value) {
  for (gxlCPPFcnProtoCtrlArgSpec& spec : specs)
    if (key(spec) == value) return &spec;
  return nullptr;
}

gxlCPPFcnProtoCtrlArgSpec* CachedArgSpecs::GetArgSpec(CPPFcnProtoCtrlVnObjectType type,
                                                      std::size_t portIndex) {
  return GetArgSpecHelper(type == CPP_FCN_PROTO_CTRL_INPORT ? inportSpecs_ : outportSpecs_,
                          &gxlCPPFcnProtoCtrlArgSpec::portIndex, portIndex);
}

gxlCPPFcnProtoCtrlArgSpec* CachedArgSpecs::GetArg(std::size_t i) {
  // Index 0 looks for position 1, hence the i + 1 below.
  const ArgSpecKey position = &gxlCPPFcnProtoCtrlArgSpec::position;
  if (auto* found = GetArgSpecHelper(inportSpecs_, position, i + 1)) return found;
  return GetArgSpecHelper(outportSpecs_, position, i + 1);
}

CachedArgSpecs::ArgSpecs CachedArgSpecs::inPositionOrder() const {
  ArgSpecs specs = inportSpecs_;
  specs.insert(specs.end(), outportSpecs_.begin(), outportSpecs_.end());
  // Being stable, the sort keeps inports ahead of outports at equal positions. An outport at 1 and
  // an inport at 2 come out as outport, inport.
  std::ranges::stable_sort(specs, {}, &gxlCPPFcnProtoCtrlArgSpec::position);
  return specs;
}

std::string CachedArgSpecs::GetNormalizedPortName(std::size_t i) const {
  if (i < normalizedInportNames_.size()) return normalizedInportNames_[i];
  // With two inports and one outport, index 2 reads outport name 0 and index 3 raises.
  return normalizedOutportNames_.at(i - normalizedInportNames_.size());
}

}  // namespace codemapping_cpp
