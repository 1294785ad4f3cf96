#include "mapping/CppModelMapping.hpp"

#include <algorithm>

#include <vantor/diagnostic.hpp>
#include <vantor/text.hpp>

#include "host/PackageNames.hpp"
#include "host/ScriptObjects.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/DataDefaults.hpp"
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

// Puts the object of a script value in place of a child. The current child given again stays;
// an object C++ already holds elsewhere is refused, as two owners would delete it twice.
template <class T>
void replaceChild(std::shared_ptr<T>& child, const qvArray& value, const std::string& className) {
  T& object = takeableFromM<T>(value, className, child.get());
  if (&object == child.get()) return;
  object.takeOverFromM();
  child = std::shared_ptr<T>(&object);
}

qvArray toMOrEmpty(const vn::mi::Handle* object) { return object ? object->toM() : qvArray(); }

}  // namespace

CppModelMapping::CppModelMapping()
    : dataDefaults_(std::make_shared<DataDefaults>()),
      classReference_(std::make_shared<CppClassReference>()) {
  dataDefaults_->setParentMapping(this);
  classReference_->setParentMapping(this);
}

// The copy's children are new and unlinked until first handed out or reloaded.
CppModelMapping::CppModelMapping(const CppModelMapping& other)
    : vn::ModelMapping(other),
      dataDefaults_(std::make_shared<DataDefaults>()),
      classReference_(std::make_shared<CppClassReference>()) {}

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
  return scriptClassName<CppModelMapping>;
}

std::string CppModelMapping::getMappingKey() const { return getKey(); }

void CppModelMapping::postLoadFromMDLFile() {
  adoptEntries(oneShotFcns_, this);
  adoptEntries(outputFcns_, this);
  adoptEntries(updateFcns_, this);
  adoptEntries(vantorFcns_, this);
  adoptEntries(resetFcns_, this);
  if (classReference_) classReference_->setParentMapping(this);
}

DataDefaults* CppModelMapping::linkedDataDefaults() const {
  // Linking is not a change of this mapping: the link only lets the defaults reach it.
  if (dataDefaults_ && !dataDefaults_->getParentMapping())
    dataDefaults_->setParentMapping(const_cast<CppModelMapping*>(this));
  return dataDefaults_.get();
}

DataDefaults* CppModelMapping::getDataDefaults() { return linkedDataDefaults(); }

qvArray CppModelMapping::getDataDefault() const { return toMOrEmpty(linkedDataDefaults()); }

void CppModelMapping::setDataDefault(const qvArray& value) {
  replaceChild(dataDefaults_, value, scriptClassName<DataDefaults>);
}

qvArray CppModelMapping::getOBEXCppClassReference() const {
  return toMOrEmpty(classReference_.get());
}

void CppModelMapping::setCppClassReference(const qvArray& value) {
  replaceChild(classReference_, value, scriptClassName<CppClassReference>);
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

std::vector<std::u16string> CppModelMapping::getAllowedPropertyValues(
    CodeSpecifications::CppModelElementType type, const std::u16string& property,
    bool fromScript) const {
  const DataDefaults& defaults = *dataDefaults_;
  if (property == u"MemberAccessMethod") return defaults.getAllowedAccessKinds(type);
  if (property == u"DataVisibility")
    return fromScript ? defaults.getAllowedVisibilityKindsForMAPI(type)
                      : defaults.getAllowedVisibilityKinds(type);
  if (property == u"DataAccess") return {u"Direct", u"Pointer"};
  gxlcg_assertion_failed(kSourcePath, 1335, "Unsupported property: " + vn::utf16ToUtf8(property));
}

std::vector<std::u16string> CppModelMapping::getAllowedMAPIPropertyValues(
    CodeSpecifications::CppModelElementType type, const std::u16string& property) const {
  return getAllowedPropertyValues(type, property, true);
}

}  // namespace codemapping_cpp
