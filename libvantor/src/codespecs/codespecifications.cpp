/*
 * Converts the code-mapping enumerations between their numbers, scripting texts and display texts.
 * Constant tables hold all three, and one searchable EnumMsgIds per enumeration is built from them
 * with the numbers and scripting texts. getDisplayText reads the constant tables directly and
 * gives an empty text for an unknown number, whereas the deployment type conversions raise an
 * error for unknown input in either direction.
 */
#include "vantor/codespecifications.hpp"

#include <algorithm>
#include <span>

#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

using namespace CodeSpecifications;

namespace {

// One value of an enumeration: its scripting text (the value table's) and its display text.
struct EnumText {
  std::int32_t value;
  const char* scriptText;
  const char* displayText;
};

// In the last three rows the two texts differ: ModelParameterArguments is displayed as Model
// parameter arguments. A display text therefore cannot stand in for a scripting text in lookups.
constexpr EnumText kModelElementTypes[] = {
    {Inports, "Inports", "Inports"},
    {Outports, "Outports", "Outports"},
    {ModelParameterArguments, "ModelParameterArguments", "Model parameter arguments"},
    {Parameters, "Parameters", "Model parameters"},
    {InternalData, "InternalData", "Internal data"},
};

// Lookups by text are exact and case counts: public is found and Public is not, while None needs
// its capital.
constexpr EnumText kMemberVisibilities[] = {
    {CppMemberVisibility_Public, "public", "public"},
    {CppMemberVisibility_Protected, "protected", "protected"},
    {CppMemberVisibility_Private, "private", "private"},
    {CppMemberVisibility_None, "None", "None"},
};

constexpr EnumText kAccessMethods[] = {
    {CppAccessMethods_None, "None", "None"},
    {CppAccessMethods_GetAndSetMethods, "Get and set methods", "Get and set methods"},
    {CppAccessMethods_Method, "Method", "Method"},
    {CppAccessMethods_InlinedMethod, "Inlined method", "Inlined method"},
    {CppAccessMethods_StructureBasedMethod, "Structure-based method", "Structure-based method"},
    {CppAccessMethods_InlinedStructureBasedMethod, "Inlined structure-based method",
     "Inlined structure-based method"},
};

constexpr EnumText kDataPropertyKinds[] = {
    {CppDataPropertyKind_MemberValue, "Member value", "Member value"},
    {CppDataPropertyKind_ExternalPointer, "External pointer", "External pointer"},
};

constexpr EnumText kDataColumnKinds[] = {
    {CppDataColumnKind_Access, "Access", "Access"},
    {CppDataColumnKind_Visibility, "Visibility", "Visibility"},
    {CppDataColumnKind_ClassMemoryType, "ClassMemoryType", "ClassMemoryType"},
};

// The row order is also the order in which removeUnsupportedDeploymentTypes lists the allowed
// types.
constexpr EnumText kDeploymentTypes[] = {
    {DeploymentType_Unset, "Unset", "Unset"},
    {DeploymentType_Component, "Component", "Component"},
    {DeploymentType_Subcomponent, "Subcomponent", "Subcomponent"},
    {DeploymentType_Library, "Library", "Library"},
};

// Prefixes the short type name to form the full one, so CppMemberVisibility becomes
// Vantor.CppModelMapping.CppMemberVisibility. Display texts are not carried over.
EnumMsgIds valueTable(std::span<const EnumText> texts, const std::string& shortTypeName) {
  std::vector<EnumMsgIdPairs> pairs;
  for (const auto& text : texts) {
    pairs.push_back(
        {text.scriptText, text.value, 0, "Vantor.CppModelMapping." + shortTypeName, shortTypeName});
  }
  return EnumMsgIds(std::move(pairs));
}

// Null means that the number has no row. The result points into the table behind the span, not
// into a copy.
const EnumText* findValue(std::span<const EnumText> texts, std::int32_t value) {
  const auto found = std::ranges::find(texts, value, &EnumText::value);
  return found == texts.end() ? nullptr : &*found;
}

// Every row has a non-empty display text, so an empty result means that the number is unknown.
std::string displayText(std::span<const EnumText> texts, std::int32_t value) {
  const EnumText* text = findValue(texts, value);
  return text ? text->displayText : "";
}

[[noreturn]] void unknownDeploymentType(std::string text) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:mapping", "UnknownDeploymentType", {std::move(text)}));
}

}  // namespace

const EnumMsgIdPairs* EnumMsgIds::byValue(std::int32_t value) const {
  const auto found = std::ranges::find(pairs_, value, &EnumMsgIdPairs::value);
  return found == pairs_.end() ? nullptr : &*found;
}

// Null if no text matches exactly; parseValue turns that into an error that lists the accepted
// texts.
const EnumMsgIdPairs* EnumMsgIds::byText(std::string_view text) const {
  const auto found = std::ranges::find(pairs_, text, &EnumMsgIdPairs::text);
  return found == pairs_.end() ? nullptr : &*found;
}

// These tables are filled during static initialization, so initializers in other source files must
// not rely on them being ready. The constant arrays they read are constexpr and need no such care.
const EnumMsgIds CppModelElementType_EnumStr =
    valueTable(kModelElementTypes, "CppModelElementType");
const EnumMsgIds CppMemberVisibility_EnumStr =
    valueTable(kMemberVisibilities, "CppMemberVisibility");
const EnumMsgIds CppAccessMethods_EnumStr = valueTable(kAccessMethods, "CppAccessMethods");
const EnumMsgIds CppDataPropertyKind_EnumStr =
    valueTable(kDataPropertyKinds, "CppDataPropertyKind");
const EnumMsgIds CppDataColumnKind_EnumStr = valueTable(kDataColumnKinds, "CppDataColumnKind");
const EnumMsgIds DeploymentType_EnumStr = valueTable(kDeploymentTypes, "DeploymentType");

// The argument's type selects the table in each overload, since a number alone would not say which
// enumeration it belongs to.
std::string CppCodeMappingHelper::getDisplayText(CppModelElementType value) {
  return displayText(kModelElementTypes, value);
}

std::string CppCodeMappingHelper::getDisplayText(CppMemberVisibility value) {
  return displayText(kMemberVisibilities, value);
}

std::string CppCodeMappingHelper::getDisplayText(CppAccessMethods value) {
  return displayText(kAccessMethods, value);
}

std::string CppCodeMappingHelper::getDisplayText(CppDataPropertyKind value) {
  return displayText(kDataPropertyKinds, value);
}

std::string CppCodeMappingHelper::getDisplayText(CppDataColumnKind value) {
  return displayText(kDataColumnKinds, value);
}

std::u16string MappingServicesUtil::getDeploymentTypeEnumStr(DeploymentType value) {
  const EnumText* text = findValue(kDeploymentTypes, value);
  if (!text) unknownDeploymentType(std::to_string(value));
  // Returns the scripting text, which getDeploymentTypeEnumFromString turns back into the same
  // value.
  return vn::utf8ToUtf16(text->scriptText);
}

DeploymentType MappingServicesUtil::getDeploymentTypeEnumFromString(const std::u16string& text) {
  const std::string narrow = vn::utf16ToUtf8(text);
  // The input is narrowed once because the table holds narrow texts, and each of these is wrapped
  // in a view so that characters are compared, not addresses.
  const auto found =
      std::ranges::find(kDeploymentTypes, std::string_view(narrow),
                        [](const EnumText& t) { return std::string_view(t.scriptText); });
  if (found == std::end(kDeploymentTypes)) unknownDeploymentType(narrow);
  return static_cast<DeploymentType>(found->value);
}

// Treats allowed as output only: its old content is dropped and replaced by the known types that
// are not in unsupported. With Library unsupported, the result is Unset, Component, Subcomponent.
// Unsupported texts that match no known type have no effect.
void MappingServicesUtil::removeUnsupportedDeploymentTypes(
    const std::vector<std::u16string>& unsupported, std::vector<std::u16string>& allowed) {
  // The two arguments must be different vectors, or this would empty unsupported before it is
  // read.
  allowed.clear();
  for (const auto& type : kDeploymentTypes) {
    std::u16string text = vn::utf8ToUtf16(type.scriptText);
    if (std::ranges::find(unsupported, text) == unsupported.end())
      allowed.push_back(std::move(text));
  }
}

// The null test comes first, so a missing block counts as not being inside a library reference;
// isChartixOrChild treats null the same way.
bool MappingServicesUtil::isBlockWithinLibraryReference(const VNBlock* block) {
  return block && block->isWithinLibraryReference();
}

bool MappingServicesUtil::isChartixOrChild(const VNBlock* block) {
  return block && block->isChartOrWithinChart();
}
