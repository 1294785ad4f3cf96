/*
 * Keeps access, visibility and property kind for five categories of class data in one array
 * indexed by category. The category setters pass through the field setters, which hold the rules
 * between access and visibility, and then report the change through notifyChanged. Text from a
 * configuration parameter is parsed first and takes the same path, so it meets the same rules. The
 * field setters called directly apply their rules but report nothing. The lists of allowed values
 * and isConfigurable read the same stored settings, so their answers change with them.
 */
#include "mapping/DataDefaults.hpp"

#include <initializer_list>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/text.hpp>

#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/ModelChange.hpp"

namespace codemapping_cpp {

using namespace CodeSpecifications;

namespace {

constexpr const char* kCatalog = "tessaldictionary:mapping";
// Indexed by the category value, so the order here must be that of the enumeration and of
// references_.
constexpr const char* kCategoryNames[] = {"Inports", "Outports", "ModelParameterArguments",
                                          "Parameters", "InternalData"};

// Guards the array accesses: a value that passes is a valid index into both kCategoryNames and
// references_.
bool isCategory(CppModelElementType type) { return type >= Inports && type <= InternalData; }

bool isRootPort(CppModelElementType type) { return type == Inports || type == Outports; }

// Keeps the order of the given values, so the lists below appear to callers in the order in which
// they are written.
template <class E>
std::vector<std::u16string> displayTexts(std::initializer_list<E> values) {
  std::vector<std::u16string> texts;
  for (E value : values)
    texts.push_back(vn::utf8ToUtf16(CppCodeMappingHelper::getDisplayText(value)));
  return texts;
}

// A configuration key of the inports stands for both root-port categories, inports first.
template <class Set>
void forKeyCategories(CppModelElementType type, Set set) {
  set(type);
  // Only the inports value is widened. A key that maps to any other category changes that category
  // alone.
  if (type == Inports) set(Outports);
}

}  // namespace

// The entries stand in the order of the category values, since those index the array: inports,
// outports, model parameter arguments, parameters, internal data. Both root ports start private,
// so access None is refused for them until their visibility is changed.
DataDefaults::DataDefaults()
    : references_{{
          {CppAccessMethods_InlinedStructureBasedMethod, CppMemberVisibility_Private,
           CppDataPropertyKind_MemberValue},
          {CppAccessMethods_InlinedStructureBasedMethod, CppMemberVisibility_Private,
           CppDataPropertyKind_MemberValue},
          {CppAccessMethods_Method, CppMemberVisibility_None, CppDataPropertyKind_MemberValue},
          {CppAccessMethods_None, CppMemberVisibility_Private, CppDataPropertyKind_MemberValue},
          {CppAccessMethods_None, CppMemberVisibility_Private, CppDataPropertyKind_MemberValue},
      }} {}

// The parent is left out of the initializer list and so starts unlinked; a change to the copy is
// not reported to the mapping of the source.
DataDefaults::DataDefaults(const DataDefaults& other)
    : vn::mi::Handle(other), references_(other.references_) {}

std::string DataDefaults::getFullyQualifiedObexTypeName() const {
  return scriptClassName<DataDefaults>;
}

// Field accessors.

CppAccessMethods DataDefaults::getGenerateExternalInportsAccessMethods() const {
  return references_[Inports].getAccess();
}
// May keep the old value: None is refused while the inports are private. The property setter below
// stores the value without this check.
void DataDefaults::setGenerateExternalInportsAccessMethods(CppAccessMethods access) {
  setRootPortAccessChecked(Inports, access, "inports");
}
// Stores any access, even None for private inports. The scripting property uses this setter, so
// setting it neither warns nor depends on the visibility stored at that moment.
void DataDefaults::setGenerateExternalInportsAccessMethodsObex(CppAccessMethods access) {
  references_[Inports].setAccess(access);
}
CppAccessMethods DataDefaults::getGenerateExternalOutportsAccessMethods() const {
  return references_[Outports].getAccess();
}
void DataDefaults::setGenerateExternalOutportsAccessMethods(CppAccessMethods access) {
  setRootPortAccessChecked(Outports, access, "outports");
}
void DataDefaults::setGenerateExternalOutportsAccessMethodsObex(CppAccessMethods access) {
  references_[Outports].setAccess(access);
}
CppAccessMethods DataDefaults::getGenerateParameterAccessMethods() const {
  return references_[Parameters].getAccess();
}
// No rule ties access to visibility here. Private parameters without access methods are allowed
// and are in fact the default.
void DataDefaults::setGenerateParameterAccessMethods(CppAccessMethods access) {
  references_[Parameters].setAccess(access);
}
CppAccessMethods DataDefaults::getGenerateModelParameterArgumentsAccessMethods() const {
  return references_[ModelParameterArguments].getAccess();
}
void DataDefaults::setGenerateModelParameterArgumentsAccessMethods(CppAccessMethods access) {
  references_[ModelParameterArguments].setAccess(access);
}
CppAccessMethods DataDefaults::getGenerateInternalMemberAccessMethods() const {
  return references_[InternalData].getAccess();
}
void DataDefaults::setGenerateInternalMemberAccessMethods(CppAccessMethods access) {
  references_[InternalData].setAccess(access);
}
CppMemberVisibility DataDefaults::getExternalInportsMemberVisibility() const {
  return references_[Inports].getVisibility();
}
void DataDefaults::setExternalInportsMemberVisibility(CppMemberVisibility visibility) {
  setRootPortVisibility(Inports, visibility);
}
CppMemberVisibility DataDefaults::getExternalOutportsMemberVisibility() const {
  return references_[Outports].getVisibility();
}
void DataDefaults::setExternalOutportsMemberVisibility(CppMemberVisibility visibility) {
  setRootPortVisibility(Outports, visibility);
}
CppMemberVisibility DataDefaults::getParameterMemberVisibility() const {
  return references_[Parameters].getVisibility();
}
void DataDefaults::setParameterMemberVisibility(CppMemberVisibility visibility) {
  references_[Parameters].setVisibility(visibility);
}
CppMemberVisibility DataDefaults::getModelParameterArgumentsMemberVisibility() const {
  return references_[ModelParameterArguments].getVisibility();
}
void DataDefaults::setModelParameterArgumentsMemberVisibility(CppMemberVisibility visibility) {
  // Works in one direction only: with visibility None the access becomes None, but a later change
  // back to Private leaves it at None until someone sets it again.
  DataReference& arguments = references_[ModelParameterArguments];
  // Arguments that are no members have no access methods either.
  if (visibility == CppMemberVisibility_None && !vn::mi::isRestoringSavedState())
    arguments.setAccess(CppAccessMethods_None);
  arguments.setVisibility(visibility);
}
CppMemberVisibility DataDefaults::getInternalMemberVisibility() const {
  return references_[InternalData].getVisibility();
}
void DataDefaults::setInternalMemberVisibility(CppMemberVisibility visibility) {
  references_[InternalData].setVisibility(visibility);
}
CppDataPropertyKind DataDefaults::getModelParameterArgumentsDataPropertyKind() const {
  return references_[ModelParameterArguments].getDataProperty();
}
void DataDefaults::setModelParameterArgumentsDataPropertyKind(CppDataPropertyKind kind) {
  references_[ModelParameterArguments].setDataProperty(kind);
}

// The counterpart of setRootPortVisibility: that one raises the access when ports become private,
// this one refuses to take it away again. Public ports accept None; private ports keep, for
// example, Method and the caller gets a warning.
void DataDefaults::setRootPortAccessChecked(CppModelElementType type, CppAccessMethods access,
                                            const char* portsName) {
  DataReference& ports = references_[type];
  if (access == CppAccessMethods_None && ports.getVisibility() == CppMemberVisibility_Private) {
    // A warning rather than an error, so the caller carries on; read the access back to learn
    // whether it was stored. The ports' name fills the message.
    vnsvReportAsWarning(
        vn::Diagnostic::create(kCatalog, "CannotChangeIOAccessToNone", {portsName}));
    return;
  }
  ports.setAccess(access);
}

void DataDefaults::setRootPortVisibility(CppModelElementType type, CppMemberVisibility visibility) {
  // Example: public outports with access None that are made private end up with access Method. An
  // access other than None is left as it is. While saved state is being restored the rule is off,
  // so the access is not replaced by one that was never saved.
  DataReference& ports = references_[type];
  // Private root-port data is reached only through access methods.
  if (visibility == CppMemberVisibility_Private && ports.getAccess() == CppAccessMethods_None &&
      !vn::mi::isRestoringSavedState())
    ports.setAccess(CppAccessMethods_Method);
  ports.setVisibility(visibility);
}

// Category operations.

void DataDefaults::setAccess(CppModelElementType type, CppAccessMethods access) {
  // Goes through the named setters instead of writing to references_, because the root-port
  // setters may refuse the value. Writing directly here would bypass that check.
  switch (type) {
    case Inports:
      setGenerateExternalInportsAccessMethods(access);
      break;
    case Outports:
      setGenerateExternalOutportsAccessMethods(access);
      break;
    case ModelParameterArguments:
      setGenerateModelParameterArgumentsAccessMethods(access);
      break;
    case Parameters:
      setGenerateParameterAccessMethods(access);
      break;
    case InternalData:
      setGenerateInternalMemberAccessMethods(access);
      break;
    default:
      break;  // no such category: nothing to set
  }
  notifyChanged(type);
}

void DataDefaults::setVisibility(CppModelElementType type, CppMemberVisibility visibility) {
  // The setters of the root ports and of the arguments may change the access as well, so one call
  // can alter two settings while listeners get one event for the category.
  switch (type) {
    case Inports:
      setExternalInportsMemberVisibility(visibility);
      break;
    case Outports:
      setExternalOutportsMemberVisibility(visibility);
      break;
    case ModelParameterArguments:
      setModelParameterArgumentsMemberVisibility(visibility);
      break;
    case Parameters:
      setParameterMemberVisibility(visibility);
      break;
    case InternalData:
      setInternalMemberVisibility(visibility);
      break;
    default:
      break;  // no such category: nothing to set
  }
  notifyChanged(type);
}

void DataDefaults::setPropertyKind(CppModelElementType type, CppDataPropertyKind kind) {
  // No rule links the kind to access or visibility, so it is written straight to the reference.
  // Unlike setExternalPointer, this does not ask isConfigurable first.
  getElementReferenceMutable(type).setDataProperty(kind);
  notifyChanged(type);
}

void DataDefaults::setExternalPointer(CppModelElementType type, bool isExternalPointer) {
  // Checked before anything is written, so an error leaves the defaults unchanged and fires no
  // event. Only model parameter arguments that are members pass; with their default visibility
  // None the call raises the error.
  if (!isConfigurable(type, CppDataColumnKind_ClassMemoryType)) {
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        kCatalog, "CannotConfigureClassMemoryType", {getPropNameFromType(type)}));
  }
  getElementReferenceMutable(type).setDataProperty(
      isExternalPointer ? CppDataPropertyKind_ExternalPointer : CppDataPropertyKind_MemberValue);
  notifyChanged(type);
}

CppDataPropertyKind DataDefaults::getDataProperty(CppModelElementType type) const {
  return getElementReference(type).getDataProperty();
}

// The fallback keeps the index inside the array for any value, so the returned reference is valid
// as long as this object lives.
const DataReference& DataDefaults::getElementReference(CppModelElementType type) const {
  return references_[isCategory(type) ? type : Inports];
}

// Writes through this reference bypass the access and visibility rules and are not reported; a
// caller that changes the model must call notifyChanged itself, as setPropertyKind does.
DataReference& DataDefaults::getElementReferenceMutable(CppModelElementType type) {
  return references_[isCategory(type) ? type : Inports];
}

SharedQv DataDefaults::getDataReference(CppModelElementType type) const {
  return makeSharedQv(getElementReference(type).toM());
}

bool DataDefaults::isConfigurable(CppModelElementType type, CppDataColumnKind column) const {
  // Arguments with visibility None are not members of the class, so neither their access nor their
  // memory type can be chosen.
  const bool argumentsAreMembers =
      getModelParameterArgumentsMemberVisibility() != CppMemberVisibility_None;
  switch (column) {
    // Stays true even for arguments that are no members, since changing the visibility is the way
    // to make them members.
    case CppDataColumnKind_Visibility:
      return true;
    case CppDataColumnKind_Access:
      return isCategory(type) && (type != ModelParameterArguments || argumentsAreMembers);
    case CppDataColumnKind_ClassMemoryType:
      return type == ModelParameterArguments && argumentsAreMembers;
    default:
      return false;
  }
}

std::vector<std::u16string> DataDefaults::getAllowedAccessKinds(CppModelElementType type) const {
  // Mirrors setRootPortAccessChecked: None is left out for private ports because that setter would
  // refuse it. Private ports thus get four choices, others five.
  if (isRootPort(type)) {
    if (getElementReference(type).getVisibility() == CppMemberVisibility_Private) {
      return displayTexts({CppAccessMethods_Method, CppAccessMethods_InlinedMethod,
                           CppAccessMethods_StructureBasedMethod,
                           CppAccessMethods_InlinedStructureBasedMethod});
    }
    return displayTexts({CppAccessMethods_None, CppAccessMethods_Method,
                         CppAccessMethods_InlinedMethod, CppAccessMethods_StructureBasedMethod,
                         CppAccessMethods_InlinedStructureBasedMethod});
  }
  // Matches the rule in the visibility setter, which resets the access to None in this state.
  if (type == ModelParameterArguments &&
      getModelParameterArgumentsMemberVisibility() == CppMemberVisibility_None)
    return displayTexts({CppAccessMethods_None});
  // The structure-based kinds are offered for root ports only, so these categories get three
  // choices.
  if (isCategory(type))
    return displayTexts(
        {CppAccessMethods_None, CppAccessMethods_Method, CppAccessMethods_InlinedMethod});
  return {};
}

std::vector<std::u16string> DataDefaults::getAllowedVisibilityKinds(
    CppModelElementType type) const {
  // Arguments are offered just two choices here, while the list for the programming interface
  // below has all four.
  if (type == ModelParameterArguments)
    return displayTexts({CppMemberVisibility_Private, CppMemberVisibility_None});
  if (!isCategory(type)) return {};
  // Protected is offered only to keep showing a value that is already set.
  if (getElementReference(type).getVisibility() == CppMemberVisibility_Protected) {
    return displayTexts(
        {CppMemberVisibility_Public, CppMemberVisibility_Protected, CppMemberVisibility_Private});
  }
  return displayTexts({CppMemberVisibility_Public, CppMemberVisibility_Private});
}

std::vector<std::u16string> DataDefaults::getAllowedVisibilityKindsForMAPI(
    CppModelElementType type) const {
  // Does not depend on the stored value, unlike the list above: Protected is included in every
  // case. None is added for the arguments alone. Values outside the categories get the three
  // common choices.
  if (type == ModelParameterArguments) {
    return displayTexts({CppMemberVisibility_Public, CppMemberVisibility_Protected,
                         CppMemberVisibility_Private, CppMemberVisibility_None});
  }
  return displayTexts(
      {CppMemberVisibility_Public, CppMemberVisibility_Protected, CppMemberVisibility_Private});
}

// The range check comes before the lookup, so a value outside the table never indexes it.
std::string DataDefaults::getPropNameFromType(CppModelElementType type) {
  return isCategory(type) ? kCategoryNames[type] : "";
}

void DataDefaults::setMappingDirectlyFromCS(const std::u16string& key,
                                            const std::u16string& value) {
  using Helper = CppCodeMappingHelper;
  // The key is used twice: it selects the category and, in the tests below, the setting. A key
  // that passes none of the three tests changes nothing.
  const std::string narrowKey = vn::utf16ToUtf8(key);
  const CppModelElementType type = Helper::getCppModelElementTypeFromCSKey(narrowKey);
  // The value is parsed once, before any category changes.
  if (Helper::isAccessCSProperty(narrowKey)) {
    const CppAccessMethods access =
        Helper::getCppAccessMethodsEnumFromCSStr(vn::utf16ToUtf8(value));
    // Each category is set and reported separately, so a key of the inports can fire two events.
    // With both root ports private, as they start, access None is refused for each with its own
    // warning; the visibility has to be changed first.
    forKeyCategories(type, [&](CppModelElementType t) { setAccess(t, access); });
  } else if (Helper::isVisibilityCSProperty(narrowKey)) {
    const CppMemberVisibility visibility =
        Helper::getCppMemberVisibilityEnumFromCSStr(vn::utf16ToUtf8(value));
    forKeyCategories(type, [&](CppModelElementType t) { setVisibility(t, visibility); });
  } else if (Helper::isPropertyKindCSProperty(narrowKey)) {
    const CppDataPropertyKind kind =
        Helper::getCppPropertyKindEnumFromCSStr(vn::utf16ToUtf8(value));
    forKeyCategories(type, [&](CppModelElementType t) { setPropertyKind(t, kind); });
  }
}

// The category operations tell listeners only of defaults that belong to a model.
void DataDefaults::notifyChanged(CppModelElementType type) {
  // The model is marked before the event is fired, so a listener already finds it changed. Without
  // a successful mark no event follows.
  if (!markModelChanged(getParentMapping())) return;
  MappingUtils::fireEvent(this, CppModelMapping::defaultsMappingEntityUpdatedMsg,
                          vn::utf8ToUtf16(CppCodeMappingHelper::getDisplayText(type)), true,
                          nullptr);
}

// Only links the object: the mapping is held by a weak reference and not owned, and no event is
// fired. Later category operations report to the new parent.
void DataDefaults::setParentMapping(CppModelMapping* parent) { parent_.reset(parent); }

}  // namespace codemapping_cpp
