#include "mapping/CppModelMapping.hpp"

#include <algorithm>

#include <vantor/diagnostic.hpp>
#include <vantor/text.hpp>

#include "host/PackageNames.hpp"
#include "host/ScriptObjects.hpp"
#include "mapping/BlockMapping.hpp"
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

// Shared by all mappings and empty at first; getAllowedDeploymentTypes hands it to the host to be
// worked on in place.
std::vector<std::u16string> CppModelMapping::fAllowedDeploymentTypes;

namespace {

constexpr const char* kSourcePath = "mapping/CppModelMapping";

template <class T>
void adoptEntries(const MappingList<T>& list, CppModelMapping* parent) {
  for (T* entry : list) entry->setParentMapping(parent);
}

// Puts the object of a script value in place of a child. The current child given again stays;
// an object C++ already holds elsewhere is refused, as two owners would delete it twice.
template <class T>
void replaceChild(std::shared_ptr<T>& child, const qvArray& value, const std::string& className) {
  T& object = takeableFromM<T>(value, className, child.get());
  // Adopting the current child a second time would give it two separate owners, so it is left
  // alone.
  if (&object == child.get()) return;
  // The assignment releases the previous child. The new one is not linked here: data defaults
  // without a parent are linked at the next read, and a class reference keeps whatever link it has
  // until postLoadFromMDLFile.
  child = vn::mi::adoptCppOwned(&object);
}

// Scripts see an empty value in place of a missing child.
qvArray toMOrEmpty(const vn::mi::Handle* object) { return object ? object->toM() : qvArray(); }

}  // namespace

CppModelMapping::CppModelMapping()
    : dataDefaults_(vn::mi::makeCppOwned<DataDefaults>()),
      classReference_(vn::mi::makeCppOwned<CppClassReference>()) {
  dataDefaults_->setParentMapping(this);
  classReference_->setParentMapping(this);
}

// The copy's children are new and unlinked until first handed out or reloaded.
CppModelMapping::CppModelMapping(const CppModelMapping& other)
    : vn::ModelMapping(other),
      dataDefaults_(vn::mi::makeCppOwned<DataDefaults>()),
      classReference_(vn::mi::makeCppOwned<CppClassReference>()) {}

// The lists are cleared in the body, while all members still exist, so an entry that reaches back
// through its parent link as it is deleted still finds every list.
CppModelMapping::~CppModelMapping() {
  oneShotFcns_.clear(Dropped::Destroyed);
  outputFcns_.clear(Dropped::Destroyed);
  updateFcns_.clear(Dropped::Destroyed);
  resetFcns_.clear(Dropped::Destroyed);
  vantorFcns_.clear(Dropped::Destroyed);
  // The block mappings of the port lists stay with the host's per-block table.
}

vn::ModelMapping* CppModelMapping::createMapping() { return new CppModelMapping(); }

// The key is built on the first call, which makes it usable during static initialization too; the
// reference stays valid until the program ends.
const std::string& CppModelMapping::getKey() {
  static const std::string key = "CppModelMapping";
  return key;
}

std::string CppModelMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<CppModelMapping>;
}

std::string CppModelMapping::getMappingKey() const { return getKey(); }

// Gives loaded function mappings and the class reference their link back to this object. The data
// defaults are left out because linkedDataDefaults links them when they are first asked for.
void CppModelMapping::postLoadFromMDLFile() {
  adoptEntries(oneShotFcns_, this);
  adoptEntries(outputFcns_, this);
  adoptEntries(updateFcns_, this);
  adoptEntries(vantorFcns_, this);
  adoptEntries(resetFcns_, this);
  if (classReference_) classReference_->setParentMapping(this);
}

// Both readers of the defaults come through here, so neither can hand out an unlinked object.
// Defaults that already have a parent keep it.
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
  // Linked at once, as a reload links it: a save writes the link, so that the file it writes
  // saves again to the same bytes. (The defaults link when handed out, the save's read too.)
  classReference_->setParentMapping(this);
}

// The model is found through the mapping manager, so a mapping that no manager holds has none and
// answers null. Callers have to expect that.
VNRootBD* CppModelMapping::getModel() const {
  const vn::MappingManager* manager = getMappingManager();
  return manager ? manager->getParentBd() : nullptr;
}

std::u16string CppModelMapping::getDeploymentTypeAsString() const {
  return MappingServicesUtil::getDeploymentTypeEnumStr(deploymentType_);
}

// The host call edits the shared static list, from which "Library" is to be removed. The result is
// returned by value, so a caller's changes to it do not reach that list.
std::vector<std::u16string> CppModelMapping::getAllowedDeploymentTypes() {
  const std::vector<std::u16string> unsupported = {u"Library"};
  MappingServicesUtil::removeUnsupportedDeploymentTypes(unsupported, fAllowedDeploymentTypes);
  return fAllowedDeploymentTypes;
}

void CppModelMapping::setDeploymentTypeFromString(const std::string& text) {
  // Taken once, on the first call for any mapping; later changes to the shared list do not affect
  // this check.
  static const std::vector<std::u16string> allowed = getAllowedDeploymentTypes();
  const std::u16string wide = vn::utf8ToUtf16(text);
  // The comparison is exact: a difference in case or a stray space is enough for a refusal. The
  // check comes before the conversion, so the enum lookup only sees allowed text and a refused one
  // leaves the stored type alone.
  if (std::find(allowed.begin(), allowed.end(), wide) == allowed.end())
    gxlcg_assertion_failed(kSourcePath, 1279, "Unsupported deployment type: " + text);
  deploymentType_ = MappingServicesUtil::getDeploymentTypeEnumFromString(wide);
  // Fires even when the type is the one already stored, so listeners must not take the event as
  // proof of a change.
  MappingUtils::fireEvent(this, DeploymentTypeUpdatedMsg);
}

// Only component deployments have their message ports updated. The last argument tells the shared
// helper the direction: true for inports, false for outports. Function-call inports and the
// mappings in rtbMappings_ take no part.
void CppModelMapping::updateMsgMapping() {
  if (deploymentType_ != CodeSpecifications::DeploymentType_Component) return;
  VNRootBD* diagram = getModel();
  MappingUtils::updateDDSMapping<MessagePortMapping<Inport>>(diagram, inports_.entries(), true);
  MappingUtils::updateDDSMapping<MessagePortMapping<Outport>>(diagram, outports_.entries(), false);
}

bool CppModelMapping::lists(const FunctionMapping& entry) const {
  const vn::mi::Handle* handle = &entry;
  return oneShotFcns_.containsHandle(handle) || outputFcns_.containsHandle(handle) ||
         updateFcns_.containsHandle(handle) || resetFcns_.containsHandle(handle) ||
         vantorFcns_.containsHandle(handle);
}

// BlockMapping::setParentMapping relies on this to refuse a new parent. A block list added to the
// class must be added here and to forgetEntry, or its entries could change parent while listed, or
// stay listed after deletion.
bool CppModelMapping::lists(const BlockMapping& entry) const {
  const vn::mi::Handle* handle = &entry;
  return inports_.containsHandle(handle) || outports_.containsHandle(handle) ||
         fcnCallInports_.containsHandle(handle) || rtbMappings_.containsHandle(handle);
}

// The entry does not say which list holds it, so each one is told.
void CppModelMapping::forgetEntry(const FunctionMapping& entry) {
  const vn::mi::Handle* handle = &entry;
  oneShotFcns_.forget(handle);
  outputFcns_.forget(handle);
  updateFcns_.forget(handle);
  resetFcns_.forget(handle);
  vantorFcns_.forget(handle);
}

// Called from the BlockMapping destructor, when the derived part of the entry is already gone.
// Only its address may be used here, not its name or other overridden members.
void CppModelMapping::forgetEntry(const BlockMapping& entry) {
  const vn::mi::Handle* handle = &entry;
  for (BlockMappingList* list : {&inports_, &outports_, &fcnCallInports_, &rtbMappings_})
    list->forget(handle);
}

void CppModelMapping::entryRenamed(const FunctionMapping& entry) {
  const vn::mi::Handle* handle = &entry;
  oneShotFcns_.renamed(handle);
  outputFcns_.renamed(handle);
  updateFcns_.renamed(handle);
  resetFcns_.renamed(handle);
  vantorFcns_.renamed(handle);
}

// The origin of the call matters for DataVisibility alone, where scripts get a list of their own.
// DataAccess answers Direct and Pointer for every element type. The defaults are dereferenced
// before the property is looked at, so they must exist even for DataAccess.
std::vector<std::u16string> CppModelMapping::getAllowedPropertyValues(
    CodeSpecifications::CppModelElementType type, const std::u16string& property,
    bool fromScript) const {
  const DataDefaults& defaults = *dataDefaults_;
  if (property == u"MemberAccessMethod") return defaults.getAllowedAccessKinds(type);
  if (property == u"DataVisibility")
    return fromScript ? defaults.getAllowedVisibilityKindsForMAPI(type)
                      : defaults.getAllowedVisibilityKinds(type);
  if (property == u"DataAccess") return {u"Direct", u"Pointer"};
  // This call must not return, as the function has no value to answer for an unknown property.
  gxlcg_assertion_failed(kSourcePath, 1335, "Unsupported property: " + vn::utf16ToUtf8(property));
}

std::vector<std::u16string> CppModelMapping::getAllowedMAPIPropertyValues(
    CodeSpecifications::CppModelElementType type, const std::u16string& property) const {
  return getAllowedPropertyValues(type, property, true);
}

}  // namespace codemapping_cpp
