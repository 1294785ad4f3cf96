// Taking over the model's legacy function-prototype control object, and deleting it.
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>
#include <vantor/pluginapi.hpp>

#include "SyncFixture.hpp"
#include "frame/Registration.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

const std::string kModel = modelText(R"(
    {"type": "Inport", "name": "u", "port": 1}, {"type": "Outport", "name": "y", "port": 1})");

class LegacyMigrationTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    load(kModel);
  }

  // Attaches an object of the class with the class name "Ctl", the namespace "app" and a step
  // method name.
  UDInterface& attachLegacy(const char* className, const std::string& stepName = "run") {
    std::unique_ptr<UDInterface> object = UDInterface::create(className);
    object->setProperty("ClassName", "Ctl");
    object->setProperty("Namespace", "app");
    object->setProperty("FunctionName", stepName);
    object->setArguments({{"y", "y", "Value", "none", true}, {"u", "u", "Pointer", "const"}});
    UDInterface& attached = *object;
    model->setGXLCPPFcnClass(object.release());
    return attached;
  }
  std::u16string className() const { return mapping->getCppClassReference()->getClassname(); }
  CppModelMapping::PeriodicList& outputs() const { return mapping->getOutputFcnsVecMutable(); }
};

TEST_F(LegacyMigrationTest, TheObjectsClassAndStepFunctionAreTakenOver) {
  const struct {
    const char* cls;
    bool prototypeControl;
    const char* stepName;
    const char16_t* codeFunctionName;
  } cases[] = {
      {UDInterface::kDefaultClass, false, "run", u"run"},
      {UDInterface::kDefaultClass, false, "", u""},  // the factory's name stays
      {UDInterface::kVoidClass, true, "tick", u"tick"},
      {UDInterface::kVoidClass, false, "", u""},
      {UDInterface::kArgsClass, true, "run", u"y = run(const *u)"},  // the legacy prototype
      {UDInterface::kArgsClass, false, "run", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.stepName);
    load(kModel);
    model->setSetting("StepFunctionPrototypeControl", c.prototypeControl);
    attachLegacy(c.cls, c.stepName);
    MappingUtils::migrateAndDeleteFPC(*mapping);
    EXPECT_EQ(className(), u"Ctl");
    EXPECT_EQ(mapping->getCppClassReference()->getClassNamespace(), u"app");
    ASSERT_EQ(outputs().size(), 1u);
    EXPECT_EQ(outputs().front()->getVantorEntryPointFunctionName(), u"Step");
    EXPECT_EQ(outputs().front()->getCodeFunctionName(), c.codeFunctionName);
    EXPECT_TRUE(outputs().front()->isLegacyPrototype());
    EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
  }
}

TEST_F(LegacyMigrationTest, OnlyAModelThatNeedsItIsMigrated) {
  const struct {
    const char* setting;
    VNSettingValue value;
  } cases[] = {{"KVBTarget", false}, {"CodeInterfacePackaging", std::string("Reusable function")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    load(kModel);
    model->setSetting(c.setting, c.value);
    const UDInterface& object = attachLegacy(UDInterface::kDefaultClass);
    MappingUtils::migrateAndDeleteFPC(*mapping);
    MappingUtils::deleteFPC(*mapping);
    EXPECT_EQ(model->getGXLCPPFcnClass(), &object);
    EXPECT_EQ(className(), u"");
    EXPECT_TRUE(outputs().empty());
  }
  load(kModel);
  MappingUtils::migrateAndDeleteFPC(*mapping);  // no object
  EXPECT_TRUE(outputs().empty());
  EXPECT_TRUE(events.empty());
}

// Every value is read before anything changes: a failing read leaves the object and the mapping
// as they were, and a later sync takes the object over once.
TEST_F(LegacyMigrationTest, AFailingReadChangesNothing) {
  for (const char* method : {"getClassName", "getNamespace", "getStepMethodName"}) {
    SCOPED_TRACE(method);
    load(kModel);
    const UDInterface& object = attachLegacy(UDInterface::kDefaultClass);
    {
      const vn::mi::ScopedMethodReplacement failing(
          "GXL.ModelCPPDefaultClass", method,
          [](const std::vector<qvArray>&) -> std::vector<qvArray> {
            vnsvThrowIExceptionFromDiagnostic(
                vn::Diagnostic::create("vantor:legacy", "Locked", {"FunctionName", "GXL"}));
          });
      events.clear();
      EXPECT_EQ(raisedId([&] { mapping->sync(); }), "vantor:legacy:Locked");
      EXPECT_EQ(model->getGXLCPPFcnClass(), &object);
      EXPECT_EQ(className(), u"");
      EXPECT_TRUE(outputs().empty());
      EXPECT_TRUE(events.empty());
    }
    mapping->sync();
    mapping->sync();
    ASSERT_EQ(outputs().size(), 1u);
    EXPECT_EQ(outputs().front()->getCodeFunctionName(), u"run");
    EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
  }
}

// A mapping with an output function already gets the migrated name and flag on it, not a
// second step function.
TEST_F(LegacyMigrationTest, AnExistingStepFunctionTakesTheMigratedName) {
  mapping->addOutputFunctionMapping();
  PeriodicFunctionMapping* step = outputs().front();
  attachLegacy(UDInterface::kDefaultClass);
  MappingUtils::migrateAndDeleteFPC(*mapping);
  ASSERT_EQ(outputs().entries(), std::vector<PeriodicFunctionMapping*>{step});
  EXPECT_EQ(step->getCodeFunctionName(), u"run");
  EXPECT_TRUE(step->isLegacyPrototype());

  load(kModel);
  mapping->addOutputFunctionMapping();
  outputs().front()->setCodeFunctionName(u"keep");
  attachLegacy(UDInterface::kArgsClass);  // the prototype control is off: no name to take
  MappingUtils::migrateAndDeleteFPC(*mapping);
  EXPECT_EQ(outputs().front()->getCodeFunctionName(), u"keep");
  EXPECT_TRUE(outputs().front()->isLegacyPrototype());
}

// The whole-model pass starts with the migration: the initialize entry it makes no longer
// reads the object. Every value is read first; then the class reference takes its names, and the
// factory's new step function is named by the legacy prototype, listed, and renamed by the step
// method name.
TEST_F(LegacyMigrationTest, TheWholeModelPassMigratesFirstInTheOrderOfItsSteps) {
  model->setSetting("StepFunctionPrototypeControl", true);
  attachLegacy(UDInterface::kVoidClass);
  // For each update of a periodic function: whether it is listed, and its name then.
  std::vector<std::string> steps;
  vn::mi::setGlobalListener(
      [&](vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
        const qvArray user = data.getUserData();
        events.push_back(name + " on " + source.getFullyQualifiedObexTypeName() +
                         (user.hasField("Source") ? ": " + user.field("Source").toUtf8() : ""));
        if (name != PeriodicFunctionMapping::periodicFcnMappingEntityUpdatedMsg) return;
        auto& step = dynamic_cast<PeriodicFunctionMapping&>(source);
        steps.push_back(std::string(outputs().contains(&step) ? "listed " : "unlisted ") +
                        vn::utf16ToUtf8(step.getCodeFunctionName()));
      });
  mapping->sync();
  const std::string renamed =
      "CppModelMappingEntryPointFcnMappingEntityUpdated on "
      "Vantor.CppModelMapping.PeriodicFunctionMapping";
  const std::string periodicRenamed =
      "CppModelMappingPeriodicFcnMappingEntityUpdated on "
      "Vantor.CppModelMapping.PeriodicFunctionMapping";
  const std::string classReference =
      "CppClassReferenceUpdated on Vantor.CppModelMapping.CppClassReference";
  const std::vector<std::string> expected = {classReference,
                                             classReference,
                                             renamed,
                                             periodicRenamed,
                                             renamed,
                                             periodicRenamed,
                                             onMapping("EPFMappingEntityAdded: Initialize"),
                                             onMapping("EPFMappingEntityAdded: Terminate"),
                                             onMapping("CppModelMappingSynced")};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(steps, (std::vector<std::string>{"unlisted run()", "listed run"}));
  EXPECT_EQ(mapping->getInitializationFcnsVecMutable().front()->getCodeFunctionName(), u"");
  EXPECT_EQ(outputs().front()->getCodeFunctionName(), u"run");
}

// The host's table deletes the object without taking anything over, and refuses a mapping of
// another kind.
TEST_F(LegacyMigrationTest, TheHostDeletesTheObjectThroughItsTable) {
  const vn::PluginOperations& table = *QNHostOperations_codemapping_cpp();
  attachLegacy(UDInterface::kDefaultClass);
  table.deleteFPC(*mapping);
  EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
  EXPECT_EQ(className(), u"");
  EXPECT_TRUE(outputs().empty());

  struct OtherMapping final : vn::ModelMapping {
    std::string getMappingKey() const override { return "Other"; }
    std::string getFullyQualifiedObexTypeName() const override { return "Test.OtherMapping"; }
  } other;
  const UDInterface& object = attachLegacy(UDInterface::kDefaultClass);
  const vn::Diagnostic error = vantor_test::raised([&] { table.deleteFPC(other); });
  ASSERT_EQ(error.size(), 1u);
  EXPECT_EQ(error.front().id(), "tessaldictionary:mapping:NotACppModelMapping");
  EXPECT_EQ(error.message(),
            "The operation 'deleteFPC' works on a C++ model mapping, not on a mapping of class "
            "Test.OtherMapping.");
  EXPECT_EQ(model->getGXLCPPFcnClass(), &object);
}

}  // namespace
}  // namespace codemapping_cpp::testing
