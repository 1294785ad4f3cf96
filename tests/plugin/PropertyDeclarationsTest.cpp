// The package's properties as declared: every accessor's type is known and names something the
// class system has, and every declared change event is what a set really fires.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/classsystem.hpp>
#include <vantor/package.hpp>

#include "Fixture.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vn::mi::ValueKind;

obex::COSPackage& package() {
  QNInitialize_codemapping_cpp(nullptr);
  obex::COSPackage* found = vnsvGetVantorCOSPackage()->loadSubPackage("CppModelMapping");
  EXPECT_NE(found, nullptr);
  return *found;
}

// A type text agrees with its kind: scalars and texts have fixed texts, enumerations and
// objects name a registered type or class.
std::string disagreement(ValueKind kind, const std::string& typeText) {
  const std::map<ValueKind, std::string> fixed = {
      {ValueKind::Int32, vn::mi::kTypeInt32},     {ValueKind::UInt32, vn::mi::kTypeUInt32},
      {ValueKind::Double, vn::mi::kTypeDouble},   {ValueKind::Logical, vn::mi::kTypeLogical},
      {ValueKind::NarrowText, vn::mi::kTypeChar}, {ValueKind::WideText, vn::mi::kTypeString},
      {ValueKind::Any, vn::mi::kTypeAny},
  };
  if (kind == ValueKind::Unknown) return "declared by hand";
  if (kind == ValueKind::Enum)
    return obex::findEnumType(typeText) ? "" : "no enumeration type " + typeText;
  if (kind == ValueKind::Object) return vn::mi::findClass(typeText) ? "" : "no class " + typeText;
  return fixed.at(kind) == typeText ? "" : "kind and type text " + typeText + " disagree";
}

TEST(PropertyDeclarations, EveryAccessorOfThePackageHasAKnownType) {
  int properties = 0;
  for (const obex::PackageClassEntry& entry : package().classes()) {
    for (const vn::mi::PropInfo& property : entry.handleClass->properties()) {
      SCOPED_TRACE(entry.handleClass->name() + "." + property.name);
      ++properties;
      EXPECT_EQ(disagreement(property.getterKind, property.getterType), "");
      EXPECT_EQ(disagreement(property.setterKind, property.setterType), "");
      EXPECT_TRUE(property.saved);
    }
  }
  EXPECT_GT(properties, 0);
}

// The lists of the model mapping say they are lists; a property holding one child does not,
// though both read as object arrays.
TEST(PropertyDeclarations, TheModelMappingsListsAreDeclaredAsLists) {
  std::vector<std::string> lists;
  for (const obex::PackageClassEntry& entry : package().classes())
    for (const vn::mi::PropInfo& property : entry.handleClass->properties())
      if (property.holdsList) lists.push_back(entry.handleClass->shortName() + "." + property.name);
  EXPECT_EQ(lists,
            (std::vector<std::string>{
                "ModelMapping.Inports", "ModelMapping.Outports", "ModelMapping.FcnCallInports",
                "ModelMapping.OneShotFunctionMappings", "ModelMapping.OutputFunctionMappings",
                "ModelMapping.VantorFunctionCallerMappings", "ModelMapping.UpdateFunctionMappings",
                "ModelMapping.ResetFunctions"}));
}

// A saved-mapping load sets an object's values before a holder that keeps a copy of it is given
// it: the properties whose setters keep a copy say so, and each does keep one.
TEST(PropertyDeclarations, ThePropertiesThatKeepACopySaySo) {
  std::vector<std::string> copying;
  for (const obex::PackageClassEntry& entry : package().classes())
    for (const vn::mi::PropInfo& property : entry.handleClass->properties())
      if (property.copiesObject) {
        copying.push_back(entry.handleClass->shortName() + "." + property.name);
        const qvArray holder = vn::mi::construct(entry.handleClass->name());
        const qvArray given = vn::mi::construct("Vantor.CppModelMapping.PosixMessage");
        vn::mi::setProperty(holder, property.name, given);
        const qvArray held = vn::mi::getProperty(holder, property.name);
        ASSERT_EQ(held.numel(), 1u) << copying.back();
        EXPECT_NE(held.objectRef(0).get(), given.objectRef(0).get()) << copying.back();
      }
  std::ranges::sort(copying);
  EXPECT_EQ(copying, (std::vector<std::string>{"InportsMapping.MessageCustomization",
                                               "OutportsMapping.MessageCustomization"}));
}

class PropertyChangeEvents : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    entryPoint->setParentMapping(mapping);
    functionCall->setParentMapping(mapping);
  }

  // Declared first: the logs outlive the two objects made here, whose listeners write to them.
  std::map<std::string, EventLog> logs;
  std::unique_ptr<EntryPointMapping> entryPoint = std::make_unique<EntryPointMapping>(u"Reset");
  std::unique_ptr<BlockFcnMapping> functionCall = std::make_unique<BlockFcnMapping>();
};

// Setting each property that declares a change event, with a value it does not hold yet.
TEST_F(PropertyChangeEvents, ADeclaredChangeEventIsWhatASetFires) {
  struct Case {
    std::string property;  // "Class.Property"
    vn::mi::Handle* object;
    qvArray value;
    bool comparesFirst;  // the same value again fires nothing
    bool marksModel;
  };
  const Case cases[] = {
      {"ModelMapping.DeploymentType", mapping, qvArray::text("Component"), false, false},
      {"CppClassReference.ClassName", mapping->getCppClassReference(), qvArray::text("Plant"), true,
       true},
      {"CppClassReference.ClassNamespace", mapping->getCppClassReference(), qvArray::text("plant"),
       true, true},
      {"EntryPointMapping.Prototype", entryPoint.get(), qvArray::text("resetAll"), true, true},
      {"BlockFcnMapping.Prototype", functionCall.get(), qvArray::text("onTrigger"), true, true},
  };
  std::map<std::string, const Case*> byName;
  for (const Case& c : cases) byName.emplace(c.property, &c);

  for (const obex::PackageClassEntry& entry : package().classes()) {
    vn::mi::HandleClass& cls = *entry.handleClass;
    for (const vn::mi::PropInfo& property : cls.properties()) {
      const std::string name = cls.shortName() + "." + property.name;
      const auto found = byName.find(name);
      if (property.changeEvent.empty()) {
        EXPECT_EQ(found, byName.end()) << name << " declares no change event";
        continue;
      }
      ASSERT_NE(found, byName.end()) << name << " fires " << property.changeEvent << " untested";
      const Case& c = *found->second;
      byName.erase(found);
      SCOPED_TRACE(name);
      EventLog& log = logs[name];
      log.listen(*c.object, property.changeEvent);
      model->setDirty(false);
      vn::mi::setProperty(c.object->toM(), property.name, c.value);
      EXPECT_EQ(log.names(), std::vector<std::string>{property.changeEvent});
      EXPECT_EQ(model->isDirty(), c.marksModel);

      vn::mi::setProperty(c.object->toM(), property.name, c.value);
      EXPECT_EQ(log.entries.size(), c.comparesFirst ? 1u : 2u);
    }
  }
  EXPECT_TRUE(byName.empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
