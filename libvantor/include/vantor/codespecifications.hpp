#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"

class VNBlock;
class VNRootBD;
class VNCompBD;
namespace GXL_CORE {
class CImplementation;
}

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

enum CppMemberVisibility : std::int32_t {
  CppMemberVisibility_Public = 0,
  CppMemberVisibility_Protected = 1,
  CppMemberVisibility_Private = 2,
  CppMemberVisibility_None = 3,  // no member: model parameter arguments only
};

enum CppAccessMethods : std::int32_t {
  CppAccessMethods_None = 0,
  CppAccessMethods_GetAndSetMethods = 1,
  CppAccessMethods_Method = 2,
  CppAccessMethods_InlinedMethod = 3,
  CppAccessMethods_StructureBasedMethod = 4,
  CppAccessMethods_InlinedStructureBasedMethod = 5,
};

enum CppDataPropertyKind : std::int32_t {
  CppDataPropertyKind_MemberValue = 0,
  CppDataPropertyKind_ExternalPointer = 1,
};

enum CppDataColumnKind : std::int32_t {
  CppDataColumnKind_Access = 0,
  CppDataColumnKind_Visibility = 1,
  CppDataColumnKind_ClassMemoryType = 2,
};

enum DeploymentType : std::int32_t {
  DeploymentType_Unset = 0,
  DeploymentType_Component = 1,
  DeploymentType_Subcomponent = 2,
  DeploymentType_Library = 3,
};

}  // namespace CodeSpecifications

// Value tables of the host's CodeSpecifications enumerations (scripting type names
// "Vantor.CppModelMapping.<Name>"). Their texts are the scripting texts of the values.
VANTOR_API extern const EnumMsgIds CppModelElementType_EnumStr;
VANTOR_API extern const EnumMsgIds CppMemberVisibility_EnumStr;
VANTOR_API extern const EnumMsgIds CppAccessMethods_EnumStr;
VANTOR_API extern const EnumMsgIds CppDataPropertyKind_EnumStr;
VANTOR_API extern const EnumMsgIds CppDataColumnKind_EnumStr;
VANTOR_API extern const EnumMsgIds DeploymentType_EnumStr;

// The host's display texts of code-mapping enumerations (for editors and messages); a value
// outside its enumeration's table gives "".
class VANTOR_API CppCodeMappingHelper {
 public:
  static std::string getDisplayText(CodeSpecifications::CppModelElementType value);
  static std::string getDisplayText(CodeSpecifications::CppMemberVisibility value);
  static std::string getDisplayText(CodeSpecifications::CppAccessMethods value);
  static std::string getDisplayText(CodeSpecifications::CppDataPropertyKind value);
  static std::string getDisplayText(CodeSpecifications::CppDataColumnKind value);

  // Configuration-parameter keys of the data defaults (docs/config-parameters.md). A key sets
  // one setting of one category; the category Inports stands for both root-port categories.
  // Any other key has the category -1 and passes none of the three kind tests.
  static CodeSpecifications::CppModelElementType getCppModelElementTypeFromCSKey(
      const std::string& key);
  static bool isAccessCSProperty(const std::string& key);
  static bool isVisibilityCSProperty(const std::string& key);
  static bool isPropertyKindCSProperty(const std::string& key);
  // Values of those keys are the scripting texts of the enumeration's values; any other text
  // raises "vantor:mapping:UnknownConfigValue".
  static CodeSpecifications::CppAccessMethods getCppAccessMethodsEnumFromCSStr(
      const std::string& value);
  static CodeSpecifications::CppMemberVisibility getCppMemberVisibilityEnumFromCSStr(
      const std::string& value);
  static CodeSpecifications::CppDataPropertyKind getCppPropertyKindEnumFromCSStr(
      const std::string& value);
};

// The host's deployment-type texts.
class VANTOR_API MappingServicesUtil {
 public:
  // The text of a value; a value outside the table raises "vantor:mapping:UnknownDeploymentType".
  static std::u16string getDeploymentTypeEnumStr(CodeSpecifications::DeploymentType value);
  // The value of a text; a text that names no deployment type raises
  // "vantor:mapping:UnknownDeploymentType".
  static CodeSpecifications::DeploymentType getDeploymentTypeEnumFromString(
      const std::u16string& text);
  // Fills `allowed` with every deployment type's text, in value order, less `unsupported`.
  static void removeUnsupportedDeploymentTypes(const std::vector<std::u16string>& unsupported,
                                               std::vector<std::u16string>& allowed);

  // Functions of blocks. A function mapping may be deleted when no block other than `block`
  // still defines or calls the function.
  static bool canFunctionMappingBeDeleted(const VNRootBD* model, const std::u16string& functionName,
                                          const VNBlock* block);
  // The blocks of `root` that define or call the function, ordered by block identity.
  static void getBlocksAssociatedWithFunctionName(const std::string& functionName,
                                                  const VNRootBD* root,
                                                  std::vector<VNBlock*>& blocks);
  // A function block with a function name.
  static bool isValidVantorFcnBlk(const VNBlock* block);
  // A function caller with the name of the function it calls.
  static bool isValidFcnCallerBlk(const VNBlock* block);
  // True for a block inside a subsystem that references a library block; false for none.
  static bool isBlockWithinLibraryReference(const VNBlock* block);

  // The compiled model runs each rate as a task of its own; false for none.
  static bool isMultiTaskingComp(const VNCompBD* compiled);
  // A Chart block or a block inside one; false for none.
  static bool isChartixOrChild(const VNBlock* block);
  // Whether a C implementation may be built for the block: the model's current compiled form
  // has a record of it that allows one (not in a chart, not within a library reference).
  // False for a block of another model, a block added since the compile, and without a
  // current compiled form.
  static bool canBuildCImplementation(const VNRootBD* model, const VNBlock* block);
  // A C implementation of the block's function from a prototype ("y = f(u)"; the block's
  // function name when the prototype names none), owned by the model's registry. nullptr when
  // canBuildCImplementation says no. A prototype that does not parse raises its syntax error.
  static GXL_CORE::CImplementation* constructCImplFromPrototype(VNRootBD* model,
                                                                const VNBlock* block,
                                                                const std::string& prototype);

  // Functions across model references (docs/validation.md). The prototype that the model
  // named `modelName`, of the compiled model's hierarchy, gives the function: the prototype
  // its C++ mapping maps the function to, which sets `mapped`; else the default prototype of
  // its block that defines the function, or of the first that calls it; "" when no model of
  // that name defines or calls it. `mapped` is only ever set, so that it gathers over calls.
  static std::string getModelRefFcnPrototype(const VNCompBD& compiled,
                                             std::u16string_view modelName,
                                             const std::string& functionName, bool& mapped);
  // The step prototype of the model's C++ mapping may not carry what reaches the model by
  // other ways: each root Inport that the C API accesses (setting CAPIRootInports), and each
  // message port (a root port of the DDS data model), named as an argument of the step
  // prototype is one item of the answer, which names the port. Nothing for no model, no
  // mapping or a step function without a prototype.
  static std::optional<vn::Diagnostic> modelValidateCanonicalInputsAccessedByCAPI(
      const VNRootBD* model);
  static std::optional<vn::Diagnostic> modelValidateMessageCanonicalInputsAndOutputs(
      const VNRootBD* model);
};
