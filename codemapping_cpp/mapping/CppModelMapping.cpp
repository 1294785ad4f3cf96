#include "mapping/CppModelMapping.hpp"

#include <algorithm>

#include <vantor/diagnostic.hpp>
#include <vantor/text.hpp>

#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

const std::string CppModelMapping::inportMappingEntityAddedMsg = "InportMappingEntityAdded";
const std::string CppModelMapping::outportMappingEntityAddedMsg = "OutportMappingEntityAdded";
const std::string CppModelMapping::inportMappingEntityDeletedMsg = "InportMappingEntityDeleted";
const std::string CppModelMapping::outportMappingEntityDeletedMsg = "OutportMappingEntityDeleted";
const std::string CppModelMapping::EPFMappingEntityAddedMsg = "EPFMappingEntityAdded";
const std::string CppModelMapping::EPFMappingEntityDeletedMsg = "EPFMappingEntityDeleted";
const std::string CppModelMapping::vnFcnMappingEntityUpdatedMsg =
    "CppModelMappingVNFcnMappingEntityUpdated";
const std::string CppModelMapping::defaultsMappingEntityUpdatedMsg =
    "CppModelMappingDefaultsMappingEntityUpdated";
const std::string CppModelMapping::DeploymentTypeUpdatedMsg = "DeploymentTypeUpdated";
const std::string CppModelMapping::CppClassReferenceUpdatedMsg = "CppClassReferenceUpdated";

std::vector<std::u16string> CppModelMapping::fAllowedDeploymentTypes;

namespace {

constexpr const char* kSourcePath = "mapping/CppModelMapping";

// Deletes the owned entries of a list, last to first.
template <class T>
void deleteEntries(std::vector<T*>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
  list.clear();
}

template <class T>
void adoptEntries(const std::vector<T*>& list, CppModelMapping* parent) {
  for (T* entry : list)
    if (entry) entry->setParentMapping(parent);
}

}  // namespace

CppModelMapping::CppModelMapping() = default;

CppModelMapping::CppModelMapping(const CppModelMapping& other) : vn::ModelMapping(other) {}

CppModelMapping::~CppModelMapping() {
  deleteEntries(oneShotFcns_);
  deleteEntries(outputFcns_);
  deleteEntries(updateFcns_);
  deleteEntries(resetFcns_);
  deleteEntries(vantorFcns_);
}

vn::ModelMapping* CppModelMapping::createMapping() { return new CppModelMapping(); }

const std::string& CppModelMapping::getKey() {
  static const std::string key = "CppModelMapping";
  return key;
}

std::string CppModelMapping::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.ModelMapping";
}

std::string CppModelMapping::getMappingKey() const { return getKey(); }

void CppModelMapping::postLoadFromMDLFile() {
  adoptEntries(oneShotFcns_, this);
  adoptEntries(outputFcns_, this);
  adoptEntries(updateFcns_, this);
  adoptEntries(vantorFcns_, this);
  adoptEntries(resetFcns_, this);
}

VNRootBD* CppModelMapping::getModel() const {
  const vn::MappingManager* manager = getMappingManager();
  return manager ? manager->getParentBd() : nullptr;
}

std::u16string CppModelMapping::getDeploymentTypeAsString() const {
  return MappingServicesUtil::getDeploymentTypeEnumStr(deploymentType_);
}

std::vector<std::u16string> CppModelMapping::getAllowedDeploymentTypes() {
  const std::vector<std::u16string> unsupported = {u"Library"};
  MappingServicesUtil::removeUnsupportedDeploymentTypes(unsupported, fAllowedDeploymentTypes);
  return fAllowedDeploymentTypes;
}

void CppModelMapping::setDeploymentTypeFromString(const std::string& text) {
  static const std::vector<std::u16string> allowed = getAllowedDeploymentTypes();
  const std::u16string wide = vn::utf8ToUtf16(text);
  if (std::find(allowed.begin(), allowed.end(), wide) == allowed.end())
    gxlcg_assertion_failed(kSourcePath, 1279, "Unsupported deployment type: " + text);
  deploymentType_ = MappingServicesUtil::getDeploymentTypeEnumFromString(wide);
  MappingUtils::fireEvent(this, DeploymentTypeUpdatedMsg);
}

void CppModelMapping::updateMsgMapping() {
  if (deploymentType_ != CodeSpecifications::DeploymentType_Component) return;
  VNRootBD* diagram = getModel();
  MappingUtils::updateDDSMapping<MessagePortMapping<Inport>>(diagram, inports_, true);
  MappingUtils::updateDDSMapping<MessagePortMapping<Outport>>(diagram, outports_, false);
}

}  // namespace codemapping_cpp
