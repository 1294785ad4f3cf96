#include "vantor/package.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.hpp"

namespace {

using vantor_test::raisedId;

// Package information for "Vantor.<name>" that adds one class "Thing" when populated.
class ThingPackageInfo : public obex::COSPackageInfo {
 public:
  explicit ThingPackageInfo(std::string name) : name_(std::move(name)) {}
  std::string getName() const override { return name_; }
  void populate(obex::COSPackage& package) override {
    ++populations;
    if (failNext) {
      failNext = false;
      throw std::runtime_error("population failed");
    }
    package.addClass(thing_, 2);
  }
  int populations = 0;
  bool failNext = false;

 private:
  std::string name_;
  vn::mi::HandleClass thing_{"Thing", "", nullptr};
};

obex::COSPackage& root() {
  obex::COSPackage* package = vnsvGetVantorCOSPackage();
  EXPECT_NE(package, nullptr);
  return *package;
}

TEST(Symbol, EqualTextsGiveTheSameSymbol) {
  const obex::Symbol a = obex::Symbol::intern("CppModelMapping");
  const obex::Symbol b = obex::Symbol::intern(std::string("Cpp") + "ModelMapping");
  EXPECT_EQ(a, b);
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_EQ(a.str(), "CppModelMapping");
  EXPECT_FALSE(a == obex::Symbol::intern("Other"));
  EXPECT_TRUE(obex::Symbol().isNone());
  EXPECT_EQ(obex::Symbol().str(), "");
}

TEST(RootPackage, IsVantorUnlessTheHostRunsWithoutIt) {
  EXPECT_EQ(root().name(), "Vantor");
  vnsvSetVantorCOSPackageAvailable(false);
  EXPECT_EQ(vnsvGetVantorCOSPackage(), nullptr);
  vnsvSetVantorCOSPackageAvailable(true);
  EXPECT_EQ(vnsvGetVantorCOSPackage(), &root());
}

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

TEST(SubPackage, UnknownNamesGiveNothing) {
  EXPECT_EQ(root().loadSubPackage("NoSuchPkg"), nullptr);
  EXPECT_EQ(vn::mi::findClass("Vantor.NoSuchPkg.Thing"), nullptr);
  EXPECT_EQ(vn::mi::findClass("Elsewhere.Thing"), nullptr);
}

TEST(SubPackage, ASecondInformationUnderOneNameIsRefused) {
  static ThingPackageInfo first("TwicePkg");
  ThingPackageInfo second("TwicePkg");
  root().registerSubPackage(&first);
  root().registerSubPackage(&first);  // the same information again is harmless
  EXPECT_EQ(raisedId([&] { root().registerSubPackage(&second); }), "vantor:package:DuplicateName");
}

TEST(Package, AddingAClassQualifiesAndRegistersIt) {
  obex::COSPackage package("Test.Pkg");
  vn::mi::HandleClass widget("Widget", "", nullptr);
  package.addClass(widget, 2);
  EXPECT_EQ(widget.name(), "Test.Pkg.Widget");
  EXPECT_EQ(vn::mi::findClass("Test.Pkg.Widget"), &widget);

  vn::mi::HandleClass twin("Widget", "", nullptr);
  EXPECT_EQ(raisedId([&] { package.addClass(twin, 2); }), "vantor:package:DuplicateName");
  EXPECT_EQ(twin.name(), "Widget");
  EXPECT_EQ(package.classes().size(), 1u);

  // A name taken in the registry leaves the class as it was.
  obex::COSPackage other("Test.Pkg");
  EXPECT_EQ(raisedId([&] { other.addClass(twin, 2); }), "vantor:mi:DuplicateClass");
  EXPECT_EQ(twin.name(), "Widget");
  EXPECT_TRUE(other.classes().empty());
  vn::mi::unregisterClass("Test.Pkg.Widget");
}

TEST(Package, FunctionsByName) {
  obex::COSPackage package("Test.Functions");
  package.addFunction({"check", obex::COSMethodSignature::createMethodSignature({"any"}), {}});
  ASSERT_NE(package.findFunction("check"), nullptr);
  EXPECT_EQ(package.findFunction("check")->signature.inputs, std::vector<std::string>{"any"});
  EXPECT_TRUE(package.findFunction("check")->signature.outputs.empty());
  EXPECT_EQ(package.findFunction("other"), nullptr);
  EXPECT_EQ(raisedId([&] {
              package.addFunction({"check", {}, {}});
            }),
            "vantor:package:DuplicateName");
}

class EnumTypes : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {kColour, kShape, kElsewhere}) obex::unregisterEnumType(name);
  }
  static constexpr const char* kColour = "Test.Enums.Colour";
  static constexpr const char* kShape = "Test.Enums.Shape";
  static constexpr const char* kElsewhere = "Test.Other.Size";
};

TEST_F(EnumTypes, ValuesRoundTripByTextAndByNumber) {
  const auto type = obex::registerEnumType(kColour, {{0, "Red"}, {5, "Green"}});
  EXPECT_EQ(type->shortName, "Colour");
  EXPECT_EQ(obex::findEnumType(kColour), type.get());
  EXPECT_EQ(obex::enumToM(kColour, 5).toUtf8(), "Green");
  EXPECT_EQ(obex::enumFromM(kColour, obex::enumToM(kColour, 5)), 5);
  EXPECT_EQ(obex::enumFromM(kColour, qvArray::text("Red")), 0);
  EXPECT_EQ(obex::enumFromM(kColour, qvArray::scalar(5)), 5);
  EXPECT_EQ(obex::enumFromM(kColour, qvArray::int32(0)), 0);
}

TEST_F(EnumTypes, ValuesOutsideTheTableAreRefused) {
  obex::registerEnumType(kColour, {{0, "Red"}, {5, "Green"}});
  EXPECT_EQ(raisedId([&] { obex::enumToM(kColour, 3); }), "vantor:mi:InvalidEnumValue");
  for (const qvArray& value : {qvArray::text("Blue"), qvArray::text("red"), qvArray::scalar(3),
                               qvArray::scalar(0.5), qvArray::scalar(1e12), qvArray::logical(false),
                               qvArray::doubles(1, 2, {0, 5}), qvArray()}) {
    EXPECT_EQ(raisedId([&] { obex::enumFromM(kColour, value); }), "vantor:mi:InvalidEnumValue");
  }
  EXPECT_EQ(raisedId([] { obex::enumToM("Test.Enums.Nothing", 0); }),
            "vantor:package:UnknownEnumType");
}

TEST_F(EnumTypes, ANameIsRegisteredOnce) {
  obex::registerEnumType(kColour, {{0, "Red"}});
  EXPECT_EQ(raisedId([] {
              obex::registerEnumType(kColour, {{1, "Blue"}});
            }),
            "vantor:package:DuplicateEnumType");
  EXPECT_EQ(obex::enumToM(kColour, 0).toUtf8(), "Red");
  obex::unregisterEnumType(kColour);
  EXPECT_EQ(obex::findEnumType(kColour), nullptr);
  obex::registerEnumType(kColour, {{1, "Blue"}});
  EXPECT_EQ(obex::enumToM(kColour, 1).toUtf8(), "Blue");
}

TEST_F(EnumTypes, APackageListsItsTypesInRegistrationOrder) {
  obex::registerEnumType(kShape, {});
  obex::registerEnumType(kElsewhere, {});
  obex::registerEnumType(kColour, {});
  const obex::COSPackage package("Test.Enums");
  std::vector<std::string> names;
  for (const obex::EnumType* type : package.enumTypes()) names.push_back(type->name);
  EXPECT_EQ(names, (std::vector<std::string>{kShape, kColour}));
}

}  // namespace
