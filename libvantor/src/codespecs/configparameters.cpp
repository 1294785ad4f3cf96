// The configuration-parameter keys of the data defaults and their value texts.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "vantor/codespecifications.hpp"
#include "vantor/diagnostic.hpp"

using namespace CodeSpecifications;

namespace {

// Separates the keys by the kind of value they take, so that a caller can pick the matching
// parser, such as getCppAccessMethodsEnumFromCSStr for Access.
enum class SettingKind { Access, Visibility, PropertyKind };

struct ConfigKey {
  std::string_view key;
  // No row holds Outports: the three root-port keys report Inports, so the category alone does not
  // mention the outport side.
  CppModelElementType category;
  SettingKind kind;
};

// One key per category and setting; the root-port keys set inports and outports alike.
constexpr ConfigKey kConfigKeys[] = {
    {"GenerateExternalIOAccessMethods", Inports, SettingKind::Access},
    {"ExternalIOMemberVisibility", Inports, SettingKind::Visibility},
    {"ExternalIODataPropertyKind", Inports, SettingKind::PropertyKind},
    {"ModelParameterArgumentsAccessMethods", ModelParameterArguments, SettingKind::Access},
    {"ModelParameterArgumentsVisibility", ModelParameterArguments, SettingKind::Visibility},
    {"ModelParameterArgumentsDataPropertyKind", ModelParameterArguments, SettingKind::PropertyKind},
    {"GenerateParameterAccessMethods", Parameters, SettingKind::Access},
    {"ParameterMemberVisibility", Parameters, SettingKind::Visibility},
    {"ParameterDataPropertyKind", Parameters, SettingKind::PropertyKind},
    {"GenerateInternalMemberAccessMethods", InternalData, SettingKind::Access},
    {"InternalMemberVisibility", InternalData, SettingKind::Visibility},
    {"InternalMemberDataPropertyKind", InternalData, SettingKind::PropertyKind},
};

// Marks a key that is not in the table. It must differ from every real category, and callers have
// to test for it before using the result as one.
constexpr auto kNoCategory = static_cast<CppModelElementType>(-1);

const ConfigKey* findKey(std::string_view key) {
  const auto found = std::ranges::find(kConfigKeys, key, &ConfigKey::key);
  return found == std::end(kConfigKeys) ? nullptr : &*found;
}

// An unknown key has no kind, so all three property tests answer false for it and none raises an
// error.
bool isKind(std::string_view key, SettingKind kind) {
  const ConfigKey* found = findKey(key);
  return found && found->kind == kind;
}

// Joins the accepted texts for the error message; the data property kinds give Member value,
// External pointer.
std::string valueList(const EnumMsgIds& table) {
  std::string list;
  for (const EnumMsgIdPairs& pair : table.pairs()) list += (list.empty() ? "" : ", ") + pair.text;
  return list;
}

template <class E>
E parseValue(const EnumMsgIds& table, const std::string& value) {
  const EnumMsgIdPairs* found = table.byText(value);
  // The error carries the rejected text, the enumeration's short name and the accepted texts.
  // front() needs at least one row, which holds for the three tables used here.
  if (!found) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:mapping", "UnknownConfigValue",
                               {value, table.pairs().front().shortTypeName, valueList(table)}));
  }
  // The compiler cannot check that E belongs to the table, so each caller must name a matching
  // pair.
  return static_cast<E>(found->value);
}

}  // namespace

// ExternalIOMemberVisibility gives Inports, for example, while an unknown key gives kNoCategory
// instead of an error.
CppModelElementType CppCodeMappingHelper::getCppModelElementTypeFromCSKey(const std::string& key) {
  const ConfigKey* found = findKey(key);
  return found ? found->category : kNoCategory;
}

bool CppCodeMappingHelper::isAccessCSProperty(const std::string& key) {
  return isKind(key, SettingKind::Access);
}

bool CppCodeMappingHelper::isVisibilityCSProperty(const std::string& key) {
  return isKind(key, SettingKind::Visibility);
}

bool CppCodeMappingHelper::isPropertyKindCSProperty(const std::string& key) {
  return isKind(key, SettingKind::PropertyKind);
}

// Spelling and case must match the table: Inlined method is accepted, inlined method raises
// UnknownConfigValue.
CppAccessMethods CppCodeMappingHelper::getCppAccessMethodsEnumFromCSStr(const std::string& value) {
  return parseValue<CppAccessMethods>(CppAccessMethods_EnumStr, value);
}

CppMemberVisibility CppCodeMappingHelper::getCppMemberVisibilityEnumFromCSStr(
    const std::string& value) {
  return parseValue<CppMemberVisibility>(CppMemberVisibility_EnumStr, value);
}

// External pointer gives CppDataPropertyKind_ExternalPointer. An empty text is not taken as a
// default but raises the same error as any other unknown text.
CppDataPropertyKind CppCodeMappingHelper::getCppPropertyKindEnumFromCSStr(
    const std::string& value) {
  return parseValue<CppDataPropertyKind>(CppDataPropertyKind_EnumStr, value);
}
