/*
 * Pins the enum tables of the code specifications: their values, their texts and the lookups in
 * both directions. It then checks the helpers that turn those enums into text for display or for
 * storage and back. The two kinds of helper treat a value outside the tables differently: the
 * display texts come back empty, while the deployment type conversions raise an error.
 */
#include "vantor/codespecifications.hpp"

#include <gtest/gtest.h>

#include "vantor/diagnostic.hpp"

#include "test_support.hpp"

namespace {

using namespace CodeSpecifications;

// One expected table. The position of a text is the value it belongs to, so the order in the lists
// below matters.
struct Table {
  const EnumMsgIds& ids;
  const char* shortTypeName;
  std::vector<std::string> texts;  // by value from 0
};

TEST(CodeSpecifications, ValueTables) {
  const Table tables[] = {
      {CppModelElementType_EnumStr,
       "CppModelElementType",
       {"Inports", "Outports", "ModelParameterArguments", "Parameters", "InternalData"}},
      {CppMemberVisibility_EnumStr,
       "CppMemberVisibility",
       {"public", "protected", "private", "None"}},
      {CppAccessMethods_EnumStr,
       "CppAccessMethods",
       {"None", "Get and set methods", "Method", "Inlined method", "Structure-based method",
        "Inlined structure-based method"}},
      {CppDataPropertyKind_EnumStr, "CppDataPropertyKind", {"Member value", "External pointer"}},
      {CppDataColumnKind_EnumStr, "CppDataColumnKind", {"Access", "Visibility", "ClassMemoryType"}},
      {DeploymentType_EnumStr, "DeploymentType", {"Unset", "Component", "Subcomponent", "Library"}},
  };
  for (const auto& [ids, shortTypeName, texts] : tables) {
    // Stops the test on a wrong size, since the loop indexes pairs by the expected count.
    ASSERT_EQ(ids.pairs().size(), texts.size()) << shortTypeName;
    for (std::size_t value = 0; value < texts.size(); ++value) {
      const EnumMsgIdPairs& pair = ids.pairs()[value];
      EXPECT_EQ(pair.value, static_cast<std::int32_t>(value));
      EXPECT_EQ(pair.text, texts[value]);
      EXPECT_EQ(pair.visibility, 0);
      EXPECT_EQ(pair.typeName, std::string("Vantor.CppModelMapping.") + shortTypeName);
      EXPECT_EQ(pair.shortTypeName, shortTypeName);
      // Both lookups must return the table's own entry, so addresses are compared.
      EXPECT_EQ(ids.byValue(pair.value), &pair);
      EXPECT_EQ(ids.byText(pair.text), &pair);
    }
    // The size is the first value past the end: 5 for a table with values 0 to 4.
    EXPECT_EQ(ids.byValue(static_cast<std::int32_t>(texts.size())), nullptr);
    EXPECT_EQ(ids.byText("no such value"), nullptr);
  }
}

// The model element types have display wording of their own, such as "Model parameters" for
// Parameters. The other kinds tested show their table text unchanged.
TEST(CodeSpecifications, DisplayTexts) {
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(ModelParameterArguments),
            "Model parameter arguments");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(Parameters), "Model parameters");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(InternalData), "Internal data");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(CppMemberVisibility_Private), "private");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(CppAccessMethods_InlinedMethod), "Inlined method");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(CppDataPropertyKind_ExternalPointer),
            "External pointer");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(CppDataColumnKind_ClassMemoryType),
            "ClassMemoryType");
  // Callers pass values outside the tables.
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(static_cast<CppModelElementType>(5)), "");
  EXPECT_EQ(CppCodeMappingHelper::getDisplayText(static_cast<CppAccessMethods>(-1)), "");
}

// The round trip covers every entry. Matching is by exact case, so "component" is refused although
// "Component" is a value.
TEST(CodeSpecifications, DeploymentTypeTexts) {
  for (const EnumMsgIdPairs& pair : DeploymentType_EnumStr.pairs()) {
    const auto type = static_cast<DeploymentType>(pair.value);
    const std::u16string text = MappingServicesUtil::getDeploymentTypeEnumStr(type);
    EXPECT_EQ(MappingServicesUtil::getDeploymentTypeEnumFromString(text), type);
  }
  EXPECT_EQ(MappingServicesUtil::getDeploymentTypeEnumStr(DeploymentType_Component), u"Component");
  EXPECT_EQ(vantor_test::raisedId(
                [] { MappingServicesUtil::getDeploymentTypeEnumStr(DeploymentType(9)); }),
            "vantor:mapping:UnknownDeploymentType");
  EXPECT_EQ(vantor_test::raisedId(
                [] { MappingServicesUtil::getDeploymentTypeEnumFromString(u"component"); }),
            "vantor:mapping:UnknownDeploymentType");
}

// The first argument lists what to leave out, and the second is overwritten rather than appended
// to, so the old entry disappears. With nothing unsupported, all four types come back.
TEST(CodeSpecifications, AllowedDeploymentTypes) {
  std::vector<std::u16string> allowed{u"left over"};
  MappingServicesUtil::removeUnsupportedDeploymentTypes({u"Library"}, allowed);
  EXPECT_EQ(allowed, (std::vector<std::u16string>{u"Unset", u"Component", u"Subcomponent"}));
  MappingServicesUtil::removeUnsupportedDeploymentTypes({}, allowed);
  EXPECT_EQ(allowed.size(), 4u);
}

}  // namespace
