/*
 * Checks what initialising the plug-in leaves in the host: the mapping factory, the class,
 * enumeration and function tables of the CppModelMapping package, and two feature switches. Most
 * tests call the initialiser themselves and then read the package through one helper, so none
 * depends on another having run first. That registry is shared by the whole process, so when
 * several tests run together the plug-in is initialised again for each, and the exact counts hold
 * only if a repeat adds nothing. The last test lowers the switches and watches which properties
 * the model mapping class offers.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <vantor/classsystem.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/package.hpp>

#include "frame/Registration.hpp"
#include "host/Features.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp {
namespace {

obex::COSPackage& package() {
  obex::COSPackage* found = vnsvGetVantorCOSPackage()->loadSubPackage("CppModelMapping");
  EXPECT_NE(found, nullptr);
  return *found;
}

// Keeps the package's own order, so a caller that compares the result with a list checks order as
// well as content.
std::vector<std::string> enumNames() {
  std::vector<std::string> names;
  for (const obex::EnumType* type : package().enumTypes()) names.push_back(type->name);
  return names;
}

TEST(FrameTest, InitialisingTwiceRegistersAndPopulatesOnce) {
  QNInitialize_codemapping_cpp(nullptr);
  QNInitialize_codemapping_cpp(nullptr);
  // Compares addresses: the key must lead to this very creation function.
  EXPECT_EQ(vn::MappingManager::findFactory("CppModelMapping"), &CppModelMapping::createMapping);
  const auto& classes = package().classes();
  // Counts rather than searches, because both failures matter: a class registered twice gives 2, a
  // missing one 0.
  EXPECT_EQ(std::count_if(classes.begin(), classes.end(),
                          [](const obex::PackageClassEntry& e) {
                            return e.handleClass->name() == "Vantor.CppModelMapping.ModelMapping";
                          }),
            1);
  // The plug-in's own list, not the package's; its six entries match the six names the next test
  // reads from the package.
  EXPECT_EQ(registeredEnumTypes().size(), 6u);
}

TEST(FrameTest, PopulationOrderAndRegistrationFlag) {
  QNInitialize_codemapping_cpp(nullptr);
  const auto& classes = package().classes();
  // Stops the test here on an empty list, since front() on an empty vector is undefined.
  ASSERT_FALSE(classes.empty());
  EXPECT_EQ(classes.front().handleClass->name(), "Vantor.CppModelMapping.ModelMapping");
  for (const auto& entry : classes) EXPECT_EQ(entry.flags, 2);
  EXPECT_EQ(enumNames(), (std::vector<std::string>{
                             "Vantor.CppModelMapping.CppModelElementType",
                             "Vantor.CppModelMapping.CppMemberVisibility",
                             "Vantor.CppModelMapping.CppAccessMethods",
                             "Vantor.CppModelMapping.CppDataPropertyKind",
                             "Vantor.CppModelMapping.MessageCustomizationKind",
                             "Vantor.CppModelMapping.DDSConfigurationMode",
                         }));
  // The size is asserted first because the lines below index entries 0 and 1.
  ASSERT_EQ(package().functions().size(), 2u);
  EXPECT_EQ(package().functions()[0].name, "checkMappingsToChartixFcns");
  EXPECT_EQ(package().functions()[0].signature.inputs, std::vector<std::string>{"any"});
  EXPECT_EQ(package().functions()[1].name, "checkModelRefFPC");
  EXPECT_EQ(package().functions()[1].signature.inputs, std::vector<std::string>{"double"});
  // The host's own classes come first, so the superclass resolves.
  EXPECT_TRUE(CppModelMapping::getObexClass().derivesFrom("Vantor.ModelMapping"));
}

TEST(FrameTest, BlockAndMessageClassesInTheirPlaces) {
  QNInitialize_codemapping_cpp(nullptr);
  const std::vector<std::string> ours = {"Vantor.CppModelMapping.ModelMapping",
                                         "Vantor.CppModelMapping.BlockMapping",
                                         "Vantor.CppModelMapping.OutportsMapping",
                                         "Vantor.CppModelMapping.InportsMapping",
                                         "Vantor.CppModelMapping.MessageCustomization",
                                         "Vantor.CppModelMapping.PosixMessage",
                                         "Vantor.CppModelMapping.DDSMessage"};
  // Filtering the package's list by `ours` keeps the package's order, so the comparison checks
  // relative places and lets other classes stand between. InportsMapping is fourth of the full
  // list and MessageCustomization fourteenth, yet they are neighbours here. A class listed twice
  // would appear twice and fail.
  std::vector<std::string> listed;
  for (const auto& entry : package().classes()) {
    if (std::ranges::find(ours, entry.handleClass->name()) != ours.end())
      listed.push_back(entry.handleClass->name());
  }
  EXPECT_EQ(listed, ours);
  // The package lists the shared message-port class objects, not copies of them.
  EXPECT_EQ(vn::mi::findClass("Vantor.CppModelMapping.InportsMapping"),
            &MessagePortMapping<Inport>::getObexClass());
  EXPECT_EQ(vn::mi::findClass("Vantor.CppModelMapping.OutportsMapping"),
            &MessagePortMapping<Outport>::getObexClass());
  EXPECT_EQ(MessagePortMapping<Inport>::getObexClass().shortName(), "InportsMapping");
  EXPECT_EQ(MessagePortMapping<Outport>::getObexClass().secondName(), "");
}

TEST(FrameTest, AllSixteenClassesInOrder) {
  QNInitialize_codemapping_cpp(nullptr);
  std::vector<std::string> listed;
  for (const auto& entry : package().classes()) listed.push_back(entry.handleClass->name());
  // The full list, with nothing filtered out: adding, dropping or moving a class in the package
  // means changing this table too. Each short name gets the package prefix, so "DDSMessage"
  // becomes "Vantor.CppModelMapping.DDSMessage".
  std::vector<std::string> expected;
  for (const char* name :
       {"ModelMapping", "BlockMapping", "OutportsMapping", "InportsMapping", "BlockFcnMapping",
        "FunctionMapping", "VantorFunctionMapping", "EntryPointMapping", "PeriodicFunctionMapping",
        "FunctionPrototype", "DataDefaults", "DataReference", "CppClassReference",
        "MessageCustomization", "PosixMessage", "DDSMessage"})
    expected.push_back(std::string("Vantor.CppModelMapping.") + name);
  EXPECT_EQ(listed, expected);
}

TEST(FrameTest, EnumerationTablesOfThePlugin) {
  QNInitialize_codemapping_cpp(nullptr);
  (void)package();  // the types are registered when the package is first used
  const obex::EnumType* kind =
      obex::findEnumType("Vantor.CppModelMapping.MessageCustomizationKind");
  ASSERT_NE(kind, nullptr);
  ASSERT_EQ(kind->values.size(), 3u);
  EXPECT_EQ(kind->values[0].text, "NONE");
  EXPECT_EQ(kind->values[1].text, "POSIX Message");
  EXPECT_EQ(kind->values[2].text, "DDS Message");
  const obex::EnumType* mode = obex::findEnumType("Vantor.CppModelMapping.DDSConfigurationMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->values[0].text, "Use Topic and QoS");
  EXPECT_EQ(mode->values[1].value, 1);
  EXPECT_EQ(mode->values[1].text, "Use XML Tag");
}

TEST(FrameTest, FeatureSwitchesOfThePlugin) {
  struct Expected {
    VnFeature* feature;
    const char* name;
    const char* description;
    int id;
  };
  // One row per switch; the loop below runs the same checks on each, so a new switch needs only a
  // row.
  const Expected table[] = {
      {VNFEAT_CppCodeInterfaceCustomization, "CppCodeInterfaceCustomization",
       "Enable C++ Mapping for code perspective when C++ Class interface packaging is selected",
       2066226},
      {VNFEAT_CppIOCustomization, "CppIOCustomization",
       "Enable C++ Mapping for root message IO ports", 2158360},
  };
  for (const Expected& row : table) {
    ASSERT_NE(row.feature, nullptr);
    EXPECT_EQ(row.feature->name(), row.name);
    EXPECT_EQ(row.feature->description(), row.description);
    // The group is built from the name, for example "Vantor Tessal[CppIOCustomization]". The
    // std::string makes the joining possible, as two character pointers cannot be added.
    EXPECT_EQ(row.feature->group(), std::string("Vantor Tessal[") + row.name + "]");
    EXPECT_EQ(row.feature->sourcePath(), "mapping/CppModelMapping");
    EXPECT_EQ(row.feature->id(), row.id);
    EXPECT_EQ(row.feature->defaultLevel(), 1);
    // Looking the name up must give the same object as the global, not an equal copy.
    EXPECT_EQ(VnFeature::find(row.name), row.feature);
  }
}

TEST(FrameTest, FeatureSwitchesGateTheModelMappingProperties) {
  QNInitialize_codemapping_cpp(nullptr);
  // Asks the class afresh on every call, so it must be called while the lowered level is in force;
  // a list taken earlier would not show the change.
  auto offered = [] {
    std::vector<std::string> names;
    for (const auto* property : CppModelMapping::getObexClass().offeredProperties())
      names.push_back(property->name);
    return names;
  };
  auto has = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  {
    // One switch is lowered per block, and a property of the other switch must stay, which shows
    // that the two gate separately. The braces matter: DeploymentType is gone here but expected
    // again in the next block, so this level must have ended by then.
    ScopedFeatureLevel off(*VNFEAT_CppIOCustomization, 0);
    EXPECT_FALSE(has(offered(), "DeploymentType"));
    EXPECT_FALSE(has(offered(), "SoftwareArtifactName"));
    EXPECT_TRUE(has(offered(), "DummyName"));
  }
  {
    ScopedFeatureLevel off(*VNFEAT_CppCodeInterfaceCustomization, 0);
    EXPECT_FALSE(has(offered(), "DummyName"));
    EXPECT_TRUE(has(offered(), "DeploymentType"));
  }
}

}  // namespace
}  // namespace codemapping_cpp
