// What the tool tells about classes and feature switches: describe and features.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace {

using namespace vantor_cli_test;

// Checks what describe reports about a class and its properties, and what features reports about
// the switches. Most checks go through the JSON form: one helper runs the command and parses its
// output, the other picks a property out of the result by name. The text form is compared where
// its wording matters, as in diagnostics and the note on a property that is not offered. The model
// is given anew to each describe run, so a lowered switch in one run does not reach the next.
nlohmann::json describeJson(const std::string& arguments) {
  const CliRun run = vantor("describe --json " + arguments);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  return nlohmann::json::parse(run.out);
}

// Walks the list in order and returns the first match. Without one it records a failure and
// returns a JSON null; indexing that temporary by a key gives null again, so the caller's
// comparison fails too instead of ending the test.
nlohmann::json propertyNamed(const nlohmann::json& described, const std::string& name) {
  for (const auto& property : described["properties"])
    if (property["name"] == name) return property;
  ADD_FAILURE() << "no property " << name;
  return {};
}

TEST(CliDescribe, PropertiesShowTheTypeASetTakesWithFlagsFeatureAndAllowedValues) {
  const auto periodic = describeJson(kControllerModel + " 'OutputFunctionMappings(1)'");
  EXPECT_EQ(periodic["class"], "Vantor.CppModelMapping.PeriodicFunctionMapping");
  EXPECT_EQ(periodic["superclasses"],
            nlohmann::json::array({"Vantor.CppModelMapping.EntryPointMapping"}));
  // The types are spelled as describe prints them: a number by its exact type, text as "text", an
  // object by its full class name.
  const struct {
    const char* name;
    const char* type;
  } types[] = {{"Id", "int32"},
               {"Period", "double"},
               {"Prototype", "text"},
               {"ParentMapping", "Vantor.CppModelMapping.ModelMapping"}};
  for (const auto& t : types) EXPECT_EQ(propertyNamed(periodic, t.name)["type"], t.type) << t.name;
  // Prototype is inherited: the object is a PeriodicFunctionMapping, but the superclass that
  // declares the property is named.
  EXPECT_EQ(propertyNamed(periodic, "Prototype")["declaredIn"],
            "Vantor.CppModelMapping.EntryPointMapping");
  EXPECT_EQ(propertyNamed(periodic, "Prototype")["fires"],
            "CppModelMappingEntryPointFcnMappingEntityUpdated");

  const auto posix = describeJson(kControllerModel + " 'Inports(1).MessageCustomization'");
  EXPECT_EQ(propertyNamed(posix, "MaxMsgNum")["type"], "uint32");

  const auto mapping = describeJson(kControllerModel);
  const auto deployment = propertyNamed(mapping, "DeploymentType");
  EXPECT_EQ(deployment["flags"], "hidden");
  // The level is the one the switch has in this run, not one the property demands: 2 here, and 0
  // in the next test, which lowers the switch. Parsed JSON is compared, so the order of the keys
  // does not count.
  EXPECT_EQ(deployment["feature"],
            nlohmann::json::parse(R"({"name": "CppIOCustomization", "level": 2})"));
  EXPECT_EQ(deployment["allowed"], nlohmann::json::array({"Unset", "Component", "Subcomponent"}));
  EXPECT_EQ(propertyNamed(mapping, "DummyName")["flags"], "hidden, non-copyable");
  EXPECT_EQ(propertyNamed(mapping, "Outports")["type"],
            "list of Vantor.CppModelMapping.BlockMapping");
  // This property is declared without a class of its own, so the class of the object it holds at
  // the moment is added after "now".
  EXPECT_EQ(propertyNamed(mapping, "DefaultsMapping")["type"],
            "any, now Vantor.CppModelMapping.DataDefaults");
  std::vector<std::string> signatures;
  for (const auto& method : mapping["methods"]) signatures.push_back(method["signature"]);
  EXPECT_NE(
      std::ranges::find(signatures,
                        "addVantorFunctionMapping(text, Vantor.CppModelMapping.FunctionPrototype) "
                        "-> Vantor.CppModelMapping.VantorFunctionMapping"),
      signatures.end());
  EXPECT_EQ(std::ranges::find(signatures, "delete(any)"), signatures.end())
      << "a method scripts cannot call is not listed";
  EXPECT_EQ(mapping["events"][0], "CppModelMappingSynced");
}

TEST(CliDescribe, PropertiesOfASwitchedOffFeatureAreListedAsNotOffered) {
  const auto port =
      describeJson(kControllerModel + " 'Outports(1)' --feature CppIOCustomization=0");
  const auto kind = propertyNamed(port, "MessageCustomizationKind");
  EXPECT_EQ(kind["offered"], false);
  EXPECT_EQ(kind["feature"]["level"], 0);
  // The key itself has to be absent. It is asked for with contains because indexing a const JSON
  // object needs a key that exists.
  EXPECT_FALSE(kind.contains("allowed"));
  const CliRun text =
      vantor("describe " + kControllerModel + " 'Outports(1)' --feature CppIOCustomization=0");
  EXPECT_NE(text.out.find("feature CppIOCustomization at level 0, not offered"), std::string::npos)
      << text.out;
}

// Two ways to miss an object: a path that ends at a plain value, and a name the class does not
// have, which brings a suggestion.
TEST(CliDescribe, OnlyObjectsAreDescribed) {
  const CliRun value = vantor("describe " + kControllerModel + " DummyName");
  EXPECT_EQ(value.exitCode, 1);
  EXPECT_EQ(value.out, "vantor: 'DummyName' leads to a value of class char, not to an object.\n");
  const CliRun unknown = vantor("describe " + kControllerModel + " DefaultMapping");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.out.find("Did you mean 'DefaultsMapping'?"), std::string::npos) << unknown.out;
}

TEST(CliFeatures, EverySwitchIsListedWithItsLevelDefaultAndDescription) {
  const CliRun json = vantor("--feature CppIOCustomization=0 features --json");
  ASSERT_EQ(json.exitCode, 0) << json.out;
  const auto features = nlohmann::json::parse(json.out);
  std::vector<std::string> names;
  for (const auto& feature : features) names.push_back(feature["name"]);
  // The whole list is compared, order included, so a new or moved switch has to be entered here.
  // The index 3 below relies on the same order.
  EXPECT_EQ(names,
            (std::vector<std::string>{"TimingServicesInCodeGen", "BlockParameterConfiguration",
                                      "CppCodeInterfaceCustomization", "CppIOCustomization"}));
  EXPECT_EQ(features[3],
            nlohmann::json::parse(R"({"name": "CppIOCustomization", "level": 0, "default": 1,
      "description": "Enable C++ Mapping for root message IO ports"})"));
  // Without the option the level is back at the default of 1, so the 0 above belonged to that run
  // alone.
  EXPECT_NE(vantor("features")
                .out.find("CppIOCustomization: level 1 (default 1)  Enable C++ Mapping for root "
                          "message IO ports\n"),
            std::string::npos);
}

}  // namespace
