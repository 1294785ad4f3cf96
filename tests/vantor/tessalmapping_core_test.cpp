/*
 * Checks that the mapping core's registrations appear in the class and enum registries and leave
 * them again, and that arrays and models work with them. The registries are global, so each init
 * call is paired with a term call before its test ends. Enum types are also held in a list that
 * the test passes in and later clears.
 */
#include "vantor/tessalmapping_core.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/model.hpp"

namespace {

using vantor_test::TestObject;

constexpr const char* kHostClasses[] = {"Vantor.ModelMapping", "Vantor.BlockMapping",
                                        "pelmo.mixin.Heterogeneous"};

TEST(TessalMappingCore, EnumTypesAreRegisteredFromTheirTablesAndCleared) {
  const EnumMsgIds table(
      {{"Off", 0, 0, "Test.Core.Mode", "Mode"}, {"On", 7, 0, "Test.Core.Mode", "Mode"}});
  tessalmapping_core::EnumTypeList list;
  tessalmapping_core::RegisterObexEnumType("Test.Core.Mode", table, list);
  ASSERT_EQ(list.size(), 1u);
  // The registry finds the very object the list holds, so the list has to stay alive until
  // ClearObexEnumTypes has emptied it and ended the registration.
  EXPECT_EQ(obex::findEnumType("Test.Core.Mode"), list[0].get());
  EXPECT_EQ(obex::enumToM("Test.Core.Mode", 7).toUtf8(), "On");
  EXPECT_EQ(obex::enumFromM("Test.Core.Mode", qvArray::text("Off")), 0);

  tessalmapping_core::ClearObexEnumTypes(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(obex::findEnumType("Test.Core.Mode"), nullptr);
}

TEST(TessalMappingCore, HostMappingClassesComeAndGo) {
  tessalmapping_core::initTessalMappingCoreOBEXClasses();
  tessalmapping_core::initTessalMappingCoreOBEXClasses();  // idempotent
  for (const char* name : kHostClasses) {
    SCOPED_TRACE(name);
    vn::mi::HandleClass* handleClass = vn::mi::findClass(name);
    ASSERT_NE(handleClass, nullptr);
    EXPECT_EQ(handleClass->name(), name);
    EXPECT_TRUE(handleClass->properties().empty());
    EXPECT_TRUE(handleClass->methods().empty());
  }
  EXPECT_EQ(vn::mi::findClass("Vantor.ModelMapping")->shortName(), "ModelMapping");
  // One term call undoes both init calls above; they are not counted.
  tessalmapping_core::termTessalMappingCoreOBEXClasses();
  for (const char* name : kHostClasses) EXPECT_EQ(vn::mi::findClass(name), nullptr);
}

TEST(TessalMappingCore, ArraysOfHeterogeneousClassesCanBeMarked) {
  tessalmapping_core::initTessalMappingCoreOBEXClasses();
  // Static, so that the class object outlives the test body, which registers it and does not
  // unregister it.
  static vn::mi::HandleClass part("Part", "", [](vn::mi::HandleClass& c) {
    c.addSuperclass("Vantor.BlockMapping", 1, 0, 1);
    c.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  });
  part.setQualifiedName("Test.Core.Part");
  vn::mi::registerClass(part);
  TestObject object("Test.Core.Part");

  // The array is declared with the base class, while its element belongs to the derived
  // Test.Core.Part.
  qvArray array = qvArray::objects("Vantor.BlockMapping", 1, 1);
  array.setObject(0, object.toM().objectRef(0));
  ASSERT_TRUE(object.getClass().derivesFrom("pelmo.mixin.Heterogeneous"));
  omSetClassOfHeterogeneousArray(array);
  EXPECT_TRUE(array.isHeterogeneous());
  // The marked array still converts through the base class name and gives back the same object,
  // not a copy.
  EXPECT_EQ(vn::mi::Handle::fromM(array, "Vantor.BlockMapping"), &object);
  tessalmapping_core::termTessalMappingCoreOBEXClasses();
}

TEST(TessalMappingCore, TheMappingManagerIsTheModels) {
  EXPECT_EQ(tessalmapping_core::getMappingManager(nullptr), nullptr);
  const VNRootBD model(u"core_model");
  EXPECT_EQ(tessalmapping_core::getMappingManager(&model), &model.getMappingManager());
}

}  // namespace
