// Sub-packages populated on first use: a registration stays for the process, so each of these
// runs in a process of its own.
#include <stdexcept>

#include <gtest/gtest.h>

#include "vantor/classsystem.hpp"
#include "vantor/package.hpp"

#include "thing_package.hpp"

namespace {

using vantor_test::root;
using vantor_test::ThingPackageInfo;

TEST(SubPackage, IsPopulatedOnceOnFirstUseOfOneOfItsClasses) {
  static ThingPackageInfo info("LazyPkg");  // the root package keeps it for the process
  root().registerSubPackage(&info);
  EXPECT_EQ(root().getSubPackage(obex::Symbol::intern("LazyPkg")), nullptr);
  EXPECT_EQ(info.populations, 0);

  vn::mi::HandleClass* thing = vn::mi::findClass("Vantor.LazyPkg.Thing");
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->name(), "Vantor.LazyPkg.Thing");
  obex::COSPackage* package = root().getSubPackage(obex::Symbol::intern("LazyPkg"));
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->name(), "Vantor.LazyPkg");
  ASSERT_EQ(package->classes().size(), 1u);
  EXPECT_EQ(package->classes()[0].handleClass, thing);
  EXPECT_EQ(package->classes()[0].flags, 2);

  EXPECT_EQ(root().loadSubPackage("LazyPkg"), package);
  EXPECT_EQ(vn::mi::findClass("Vantor.LazyPkg.Thing"), thing);
  EXPECT_EQ(vn::mi::findClass("Vantor.LazyPkg.Other"), nullptr);
  EXPECT_EQ(info.populations, 1);
}

TEST(SubPackage, AFailedPopulationLeavesNoPackageAndIsTriedAgain) {
  static ThingPackageInfo info("FlakyPkg");
  info.failNext = true;
  root().registerSubPackage(&info);
  EXPECT_THROW(root().loadSubPackage("FlakyPkg"), std::runtime_error);
  EXPECT_EQ(root().getSubPackage(obex::Symbol::intern("FlakyPkg")), nullptr);
  EXPECT_NE(root().loadSubPackage("FlakyPkg"), nullptr);
  EXPECT_EQ(info.populations, 2);
}

}  // namespace
