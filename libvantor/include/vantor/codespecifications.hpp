#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"

// One value of an enumeration's value table: display text, number, visibility code, the
// scripting type name and the short type name.
struct EnumMsgIdPairs {
  std::string text;
  std::int32_t value;
  int visibility;
  std::string typeName;
  std::string shortTypeName;
};

// The value table of an enumeration, in value order.
class VANTOR_API EnumMsgIds {
 public:
  EnumMsgIds() = default;
  explicit EnumMsgIds(std::vector<EnumMsgIdPairs> pairs) : pairs_(std::move(pairs)) {}
  const std::vector<EnumMsgIdPairs>& pairs() const { return pairs_; }
  const EnumMsgIdPairs* byValue(std::int32_t value) const;
  const EnumMsgIdPairs* byText(std::string_view text) const;

 private:
  std::vector<EnumMsgIdPairs> pairs_;
};

namespace CodeSpecifications {

enum CppModelElementType : std::int32_t {
  Inports = 0,
  Outports = 1,
  ModelParameterArguments = 2,
  Parameters = 3,
  InternalData = 4,
};

enum CppMemberVisibility : std::int32_t {};
enum CppAccessMethods : std::int32_t {};
enum CppDataPropertyKind : std::int32_t {};
enum CppDataColumnKind : std::int32_t {};
enum DeploymentType : std::int32_t {};

}  // namespace CodeSpecifications

// Value tables of the host's code-specification enumerations (scripting type names
// "Vantor.CppModelMapping.<Name>").
VANTOR_API extern const EnumMsgIds CppModelElementType_EnumStr;
VANTOR_API extern const EnumMsgIds CppMemberVisibility_EnumStr;
VANTOR_API extern const EnumMsgIds CppAccessMethods_EnumStr;
VANTOR_API extern const EnumMsgIds CppDataPropertyKind_EnumStr;
VANTOR_API extern const EnumMsgIds CppDataColumnKind_EnumStr;
VANTOR_API extern const EnumMsgIds DeploymentType_EnumStr;

// The host's texts of code-mapping enumerations.
class VANTOR_API CppCodeMappingHelper {
 public:
  static std::string getDisplayText(CodeSpecifications::CppModelElementType value);
  static std::string getDisplayText(CodeSpecifications::CppMemberVisibility value);
  static std::string getDisplayText(CodeSpecifications::CppAccessMethods value);
  static std::string getDisplayText(CodeSpecifications::CppDataPropertyKind value);
  static std::string getDisplayText(CodeSpecifications::CppDataColumnKind value);
};

// The host's deployment-type texts.
class VANTOR_API MappingServicesUtil {
 public:
  static std::u16string getDeploymentTypeEnumStr(CodeSpecifications::DeploymentType value);
  // The value of a text; a text that names no deployment type raises
  // "vantor:mapping:UnknownDeploymentType".
  static CodeSpecifications::DeploymentType getDeploymentTypeEnumFromString(const std::u16string& text);
  // Fills `allowed` with every deployment type's text, in value order, less `unsupported`.
  static void removeUnsupportedDeploymentTypes(const std::vector<std::u16string>& unsupported,
                                               std::vector<std::u16string>& allowed);
};
