// The integrator's interface (<codemapping_cpp/codemapping_cpp.hpp>) as a program that links
// the plug-in uses it. It installs the plug-in's operations in the host for good, so each test
// runs in a process of its own.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <codemapping_cpp/codemapping_cpp.hpp>

#include "ScratchDirectory.hpp"
#include "frame/Registration.hpp"

namespace codemapping_cpp {
namespace {

std::string example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// The message of what `action` raises; a failure when it raises nothing.
template <class Action>
std::string raised(Action action) {
  try {
    action();
  } catch (const vn::IException& error) {
    return error.what();
  }
  ADD_FAILURE() << "nothing raised";
  return "";
}

TEST(IntegrationTest, MakesAMappingTheFileLacksThenSyncsSavesAndOpensItAgain) {
  const testutil::ScratchDirectory scratch;
  const std::filesystem::path saved = scratch.file("basic.model.json");
  {
    Model model = Model::open(example("basic.model.json"));
    EXPECT_FALSE(model.mappingWasSaved());
    const MappingObject mapping = model.mapping();
    EXPECT_EQ(mapping.className(), "Vantor.CppModelMapping.ModelMapping");
    EXPECT_TRUE(mapping.objects("Inports").empty());
    model.sync();
    EXPECT_EQ(mapping.objects("Inports").size(), 2u);
    EXPECT_EQ(mapping.objects("Outports").size(), 2u);
    EXPECT_EQ(mapping.objects("FcnCallInports").size(), 1u);
    mapping.object("CppClassReference").setText("ClassName", "Basic");
    model.save(saved);
  }
  const Model reopened = Model::open(saved);
  EXPECT_TRUE(reopened.mappingWasSaved());
  EXPECT_EQ(reopened.mapping().object("CppClassReference").text("ClassName"), "Basic");
  EXPECT_EQ(reopened.mapping().objects("Outports").size(), 2u);
}

TEST(IntegrationTest, WalksASavedMappingAndCallsItsMethods) {
  const Model model = Model::open(example("controller.model.json"));
  EXPECT_TRUE(model.mappingWasSaved());
  const MappingObject mapping = model.mapping();
  EXPECT_EQ(mapping.object("CppClassReference").text("ClassName"), "TorqueController");
  const std::vector<MappingObject> outputs = mapping.objects("OutputFunctionMappings");
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].className(), "Vantor.CppModelMapping.PeriodicFunctionMapping");
  EXPECT_EQ(outputs[0].text("Prototype"), "Torque = output(Speed)");
  EXPECT_EQ(outputs[0].get("Period").toDouble(), 0.01);
  const std::vector<MappingObject> outports = mapping.objects("Outports");
  ASSERT_EQ(outports.size(), 2u);
  EXPECT_EQ(outports[1].object("MessageCustomization").text("QueueName"), "/status");

  const std::vector<qvArray> answers = mapping.call("allowedDeploymentTypes");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].toTextVector(),
            (std::vector<std::u16string>{u"Unset", u"Component", u"Subcomponent"}));
}

TEST(IntegrationTest, ARefusedValueOrAnUnknownNameRaisesAndChangesNothing) {
  const Model model = Model::open(example("controller.model.json"));
  const MappingObject mapping = model.mapping();
  EXPECT_NE(raised([&] {
              mapping.setText("DeploymentType", "component");
            }).find("Unsupported deployment type: component"),
            std::string::npos);
  EXPECT_EQ(mapping.text("DeploymentType"), "Component");
  EXPECT_NE(raised([&] { mapping.get("DeploymentTyp"); }).find("DeploymentTyp"), std::string::npos);
  EXPECT_NE(raised([&] { mapping.call("noSuchMethod"); }).find("noSuchMethod"), std::string::npos);
  // A property of another type than text.
  EXPECT_FALSE(
      raised([&] { mapping.objects("OutputFunctionMappings")[0].text("Period"); }).empty());
}

TEST(IntegrationTest, AMappingObjectIsOneLiveObject) {
  const Model model = Model::open(example("controller.model.json"));
  const MappingObject mapping = model.mapping();
  EXPECT_FALSE(raised([] { MappingObject{qvArray::scalar(1)}; }).empty());
  EXPECT_FALSE(raised([&] { MappingObject{mapping.get("Outports")}; }).empty());
  EXPECT_FALSE(raised([&] { mapping.object("Outports"); }).empty());

  // The mapping deletes its port mappings: what referred to one reads as deleted.
  const MappingObject port = mapping.objects("Inports").at(0);
  EXPECT_EQ(port.text("MessageCustomizationKind"), "POSIX Message");
  mapping.call("unmapInports");
  EXPECT_TRUE(mapping.objects("Inports").empty());
  EXPECT_FALSE(raised([&] { port.text("MessageCustomizationKind"); }).empty());
  EXPECT_FALSE(raised([&] { MappingObject{port.value()}; }).empty());
}

TEST(IntegrationTest, AModelBuiltInCodeGetsTheMappingTheHostHolds) {
  Model model(std::make_unique<VNRootBD>(u"built"));
  EXPECT_FALSE(model.mappingWasSaved());
  EXPECT_EQ(&cppMappingOf(model.host()), &model.hostMapping());
  EXPECT_EQ(model.host().getMappingManager().getActiveModelMapping(kMappingKey),
            &model.hostMapping());
  EXPECT_EQ(vn::installedPluginOperations(), QNHostOperations_codemapping_cpp());
  initialize();  // again: nothing more

  vn::ModelMapping* const held = &model.hostMapping();
  const Model moved = std::move(model);
  EXPECT_EQ(&moved.hostMapping(), held);
  moved.mapping().setText("DeploymentType", "Subcomponent");
  EXPECT_EQ(moved.mapping().text("DeploymentType"), "Subcomponent");
}

TEST(IntegrationTest, AFileThatDoesNotLoadRaisesNamingIt) {
  const testutil::ScratchDirectory scratch;
  const std::filesystem::path broken = scratch.write("broken.model.json", "{\"format\": 1");
  EXPECT_NE(raised([&] { Model::open(broken); }).find(broken.string()), std::string::npos);
  EXPECT_NE(raised([&] { Model::open(scratch.file("missing.model.json")); }).find("missing"),
            std::string::npos);
}

}  // namespace
}  // namespace codemapping_cpp
