/*
 * Checks how names lead to symbols, packages, classes, functions and enumeration types, and what
 * happens when a name is unknown or already taken. Lookups of classes, packages and functions
 * answer null for an unknown name, while a clashing registration raises an error and leaves the
 * earlier entry in force. Class and enumeration registrations outlive the package objects and
 * tests that make them, so tests take their entries out again before the next one runs.
 */
#include "vantor/package.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "thing_package.hpp"

namespace {

using vantor_test::raisedId;
using vantor_test::root;
using vantor_test::ThingPackageInfo;

TEST(Symbol, EqualTextsGiveTheSameSymbol) {
  const obex::Symbol a = obex::Symbol::intern("CppModelMapping");
  // Joining two pieces at run time gives a separate string object, so equality cannot come from
  // both calls sharing one literal.
  const obex::Symbol b = obex::Symbol::intern(std::string("Cpp") + "ModelMapping");
  EXPECT_EQ(a, b);
  // Equal addresses show that both symbols refer to a single stored text.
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
  // The switch is shared state that other tests reach through root(), so it must be turned back
  // on. The check before it is an EXPECT, which lets this line run even when that check fails.
  vnsvSetVantorCOSPackageAvailable(true);
  EXPECT_EQ(vnsvGetVantorCOSPackage(), &root());
}

TEST(SubPackage, UnknownNamesGiveNothing) {
  EXPECT_EQ(root().loadSubPackage("NoSuchPkg"), nullptr);
  EXPECT_EQ(vn::mi::findClass("Vantor.NoSuchPkg.Thing"), nullptr);
  EXPECT_EQ(vn::mi::findClass("Elsewhere.Thing"), nullptr);
}

TEST(SubPackage, ASecondInformationUnderOneNameIsRefused) {
  // Nothing here takes the registration back, so the object must be static to outlive the test.
  // The second one is refused and can be a plain local.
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
  // Adding rewrites the class's own name from "Widget" to its qualified form, which is also its
  // key in the registry.
  EXPECT_EQ(widget.name(), "Test.Pkg.Widget");
  EXPECT_EQ(vn::mi::findClass("Test.Pkg.Widget"), &widget);

  vn::mi::HandleClass twin("Widget", "", nullptr);
  // The package's own list already has a Widget, so this error comes from the package and the twin
  // keeps its short name.
  EXPECT_EQ(raisedId([&] { package.addClass(twin, 2); }), "vantor:package:DuplicateName");
  EXPECT_EQ(twin.name(), "Widget");
  EXPECT_EQ(package.classes().size(), 1u);

  // A name taken in the registry leaves the class as it was.
  obex::COSPackage other("Test.Pkg");
  // This package has the same name but an empty list, so the clash shows up only in the class
  // registry, under a different error id. Both the new name and the list entry must be undone.
  EXPECT_EQ(raisedId([&] { other.addClass(twin, 2); }), "vantor:mi:DuplicateClass");
  EXPECT_EQ(twin.name(), "Widget");
  EXPECT_TRUE(other.classes().empty());
  // The registry holds the address of a local object, so the entry has to go before the test
  // returns.
  vn::mi::unregisterClass("Test.Pkg.Widget");
}

TEST(Package, FunctionsByName) {
  obex::COSPackage package("Test.Functions");
  package.addFunction({"check", obex::COSMethodSignature::createMethodSignature({"any"}), {}});
  ASSERT_NE(package.findFunction("check"), nullptr);
  EXPECT_EQ(package.findFunction("check")->signature.inputs, std::vector<std::string>{"any"});
  EXPECT_TRUE(package.findFunction("check")->signature.outputs.empty());
  EXPECT_EQ(package.findFunction("other"), nullptr);
  // The name alone decides: a different signature does not make a second "check" acceptable.
  EXPECT_EQ(raisedId([&] {
              package.addFunction({"check", {}, {}});
            }),
            "vantor:package:DuplicateName");
}

class EnumTypes : public ::testing::Test {
 protected:
  // Runs after each test, even one that failed an assertion. No test registers all three names, so
  // unregistering has to accept a name that is not there.
  void TearDown() override {
    for (const char* name : {kColour, kShape, kElsewhere}) obex::unregisterEnumType(name);
  }
  static constexpr const char* kColour = "Test.Enums.Colour";
  static constexpr const char* kShape = "Test.Enums.Shape";
  static constexpr const char* kElsewhere = "Test.Other.Size";
};

TEST_F(EnumTypes, ValuesRoundTripByTextAndByNumber) {
  // The gap between 0 and 5 tells values from positions: Green is the second entry, yet it answers
  // to 5 and not to 1.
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
  // Each entry fails for its own reason: an unknown text, wrong letter case, a number in the gap,
  // a fraction, a number beyond 32 bits, a logical although 0 is in the table, two valid values in
  // one array, and a default-built array.
  for (const qvArray& value : {qvArray::text("Blue"), qvArray::text("red"), qvArray::scalar(3),
                               qvArray::scalar(0.5), qvArray::scalar(1e12), qvArray::logical(false),
                               qvArray::doubles(1, 2, {0, 5}), qvArray()}) {
    EXPECT_EQ(raisedId([&] { obex::enumFromM(kColour, value); }), "vantor:mi:InvalidEnumValue");
  }
  // An unregistered type has its own error id, distinct from a bad value of a known type.
  EXPECT_EQ(raisedId([] { obex::enumToM("Test.Enums.Nothing", 0); }),
            "vantor:package:UnknownEnumType");
}

TEST_F(EnumTypes, ANameIsRegisteredOnce) {
  obex::registerEnumType(kColour, {{0, "Red"}});
  EXPECT_EQ(raisedId([] {
              obex::registerEnumType(kColour, {{1, "Blue"}});
            }),
            "vantor:package:DuplicateEnumType");
  // The refused second table must not have replaced the first.
  EXPECT_EQ(obex::enumToM(kColour, 0).toUtf8(), "Red");
  obex::unregisterEnumType(kColour);
  EXPECT_EQ(obex::findEnumType(kColour), nullptr);
  obex::registerEnumType(kColour, {{1, "Blue"}});
  EXPECT_EQ(obex::enumToM(kColour, 1).toUtf8(), "Blue");
}

// The package is built after the types and is never told of them, so it finds them by the
// qualified part of their names. Test.Other.Size is left out, and Shape stays ahead of Colour
// because it was registered earlier.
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
