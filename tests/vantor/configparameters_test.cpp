/*
 * Drives the string lookups of CppCodeMappingHelper: from a configuration key to the category and
 * the kind of setting it names, and from a value text to its enumeration value. The first test
 * sends a table of keys through four queries; the other two go from the listed texts back to their
 * values and then look at the error for texts that are not listed. The lookups take nothing but
 * the text, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "vantor/codespecifications.hpp"
#include "vantor/diagnostic.hpp"

namespace {

using namespace CodeSpecifications;
using Helper = CppCodeMappingHelper;

TEST(ConfigParameters, KeysNameOneCategoryAndOneSetting) {
  struct Row {
    const char* key;
    std::int32_t category;
    // A known key sets exactly one of these; a key with category -1 sets none.
    bool access, visibility, propertyKind;
  };
  const Row rows[] = {
      {"GenerateExternalIOAccessMethods", Inports, true, false, false},
      {"ExternalIOMemberVisibility", Inports, false, true, false},
      {"ExternalIODataPropertyKind", Inports, false, false, true},
      {"ModelParameterArgumentsAccessMethods", ModelParameterArguments, true, false, false},
      {"ModelParameterArgumentsVisibility", ModelParameterArguments, false, true, false},
      {"ModelParameterArgumentsDataPropertyKind", ModelParameterArguments, false, false, true},
      {"GenerateParameterAccessMethods", Parameters, true, false, false},
      {"ParameterMemberVisibility", Parameters, false, true, false},
      {"ParameterDataPropertyKind", Parameters, false, false, true},
      {"GenerateInternalMemberAccessMethods", InternalData, true, false, false},
      {"InternalMemberVisibility", InternalData, false, true, false},
      {"InternalMemberDataPropertyKind", InternalData, false, false, true},
      // Keys compare exactly; anything else is no key of the data defaults.
      {"externaliomembervisibility", -1, false, false, false},
      {"ExternalIOMemberVisibility ", -1, false, false, false},
      {"GenerateExternalInportsAccessMethods", -1, false, false, false},
      {"", -1, false, false, false},
  };
  for (const Row& row : rows) {
    // Puts the key into the failure output, as the four checks below look alike for all rows.
    SCOPED_TRACE(row.key);
    EXPECT_EQ(Helper::getCppModelElementTypeFromCSKey(row.key), row.category);
    EXPECT_EQ(Helper::isAccessCSProperty(row.key), row.access);
    EXPECT_EQ(Helper::isVisibilityCSProperty(row.key), row.visibility);
    EXPECT_EQ(Helper::isPropertyKindCSProperty(row.key), row.propertyKind);
  }
}

TEST(ConfigParameters, ValuesAreTheScriptingTextsOfTheEnumerations) {
  // Runs over the pairs the enumeration itself lists, so a value added there is covered without a
  // change here.
  for (const EnumMsgIdPairs& pair : CppAccessMethods_EnumStr.pairs())
    EXPECT_EQ(Helper::getCppAccessMethodsEnumFromCSStr(pair.text), pair.value);
  for (const EnumMsgIdPairs& pair : CppMemberVisibility_EnumStr.pairs())
    EXPECT_EQ(Helper::getCppMemberVisibilityEnumFromCSStr(pair.text), pair.value);
  for (const EnumMsgIdPairs& pair : CppDataPropertyKind_EnumStr.pairs())
    EXPECT_EQ(Helper::getCppPropertyKindEnumFromCSStr(pair.text), pair.value);
}

TEST(ConfigParameters, UnknownValueTextsAreRefusedNamingTheValues) {
  try {
    (void)Helper::getCppMemberVisibilityEnumFromCSStr("Private");
    // FAIL() leaves the test at once, so the two checks after the try block run only if the
    // exception came.
    FAIL() << "a wrongly spelled value was parsed";
  } catch (const vn::IException& error) {
    const vn::DiagnosticItem& item = error.diagnostic().front();
    EXPECT_EQ(item.id(), "vantor:mapping:UnknownConfigValue");
    // Matching is case-sensitive: "Private" is refused although "private" is in the list the
    // message gives.
    EXPECT_EQ(item.message,
              "\"Private\" is not a CppMemberVisibility value; the values are public, protected, "
              "private, None.");
  }
  // An empty text does not fall back to a default, and a digit is not read as the number behind an
  // enumerator.
  EXPECT_THROW((void)Helper::getCppAccessMethodsEnumFromCSStr(""), vn::IException);
  EXPECT_THROW((void)Helper::getCppPropertyKindEnumFromCSStr("1"), vn::IException);
}

}  // namespace
