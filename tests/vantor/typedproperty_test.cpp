// Properties and methods declared from their accessors and member functions: what each C++ type
// becomes for scripts, and what a declaration records.
#include "vantor/typedproperty.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/package.hpp"

namespace {

using vantor_test::raisedId;
using vn::mi::ValueKind;

// These tests carry sample values through ScriptValue to a qvArray and back, then declare a small
// class with property() and method() and use it as a script would. The specializations for Fruit,
// Basket and Crate supply the script names and object lookups that those templates need. FruitType
// registers the enum table around each test, and CrateClass adds the class that defineCrate fills
// in. Its tests first read the recorded declarations, then set properties and call methods through
// vn::mi and look at the same Crate from C++. Refused input is checked by diagnostic identifier
// and by the object keeping its starting values.
constexpr const char* kFruit = "Test.Typed.Fruit";
constexpr const char* kBasket = "Test.Typed.Basket";
constexpr const char* kCrate = "Test.Typed.Crate";

// The gap between 0 and 3 is needed: 1 fits the underlying type but has no name in the registered
// table, which gives the refusal test a value that cannot be turned into text.
enum Fruit : std::int32_t { Apple = 0, Pear = 3 };

class Basket : public vantor_test::TestObject {
 public:
  Basket() : TestObject(kBasket) {}
};

}  // namespace

// The unnamed namespace is closed before this because a specialization must be declared in a
// namespace that encloses its template. It also has to come before the first use that would
// instantiate it for Fruit.
template <>
struct vn::mi::ScriptEnumType<Fruit> {
  static constexpr const char* name = kFruit;
};

template <>
struct vn::mi::ScriptObjectType<Basket> {
  static constexpr const char* name = kBasket;
  static Basket& fromM(const qvArray& value) {
    // The count is tested first, so an empty array or one of several objects takes the null path
    // and ends in the NotABasket diagnostic. The tests still expect an empty array to read as a
    // null Basket*, so that case has to be settled before this function is reached.
    Handle* object = value.numel() == 1 ? Handle::fromM(value, name) : nullptr;
    if (!object)
      vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("test:typed", "NotABasket"));
    // The throw above must not return, since object is dereferenced here. The cast is to a
    // reference, so an object that is no Basket would raise std::bad_cast rather than give a null.
    return dynamic_cast<Basket&>(*object);
  }
};

namespace {

class FruitType : public ::testing::Test {
 protected:
  // Conversions between Fruit and text depend on this table. It is registered for each test and
  // taken away in TearDown, so a derived fixture with its own SetUp has to call this one.
  void SetUp() override { obex::registerEnumType(kFruit, {{Apple, "Apple"}, {Pear, "Pear"}}); }
  void TearDown() override { obex::unregisterEnumType(kFruit); }
};

// What one C++ type deduces to, and whether a value survives the trip to a script and back.
struct Deduced {
  std::string typeText;
  ValueKind kind;
  qvArray value;
  bool roundTrips;
};

// Plain values compare with ==. For Basket* that compares addresses, so a round trip succeeds only
// if it leads back to the very same object.
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}
// Being no template, this overload wins for qvArray. It compares class name and texts, which suits
// the text and cell samples used here but would not be a general equality of arrays.
bool same(const qvArray& a, const qvArray& b) {
  return a.className() == b.className() && a.toTextVector() == b.toTextVector();
}
// Compares what is shared, not the pointers, because a round trip may well produce a new shared
// value with equal content. Both sides must be non-null.
bool same(const SharedQv& a, const SharedQv& b) { return same(*a, *b); }

// T comes from the argument, so the caller picks the type under test by how it writes the sample:
// deduce(-0.25) tests double, and a null pointer has to be cast to Basket* first. The sample goes
// out through toM and back through fromM, and the array in between is kept for further checks.
template <class T>
Deduced deduce(const T& sample) {
  using Value = vn::mi::ScriptValue<T>;
  const qvArray value = Value::toM(sample);
  return {Value::typeText, Value::kind, value, same(Value::fromM(value), sample)};
}

TEST_F(FruitType, EachCarriedTypeHasItsTypeTextKindAndRoundTrip) {
  Basket basket;
  struct Row {
    const char* cppType;
    Deduced deduced;
    const char* typeText;
    ValueKind kind;
    const char* scriptClass;
  };
  // Several samples sit at an edge: the lowest int32, written as a subtraction because 2147483648
  // does not fit an int, the highest uint32, and texts with non-ASCII letters. An enum arrives in
  // the script as char, and a null Basket* still arrives with the Basket class.
  const Row rows[] = {
      {"int32", deduce<std::int32_t>(-2147483647 - 1), "int32 scalar", ValueKind::Int32, "int32"},
      {"uint32", deduce<std::uint32_t>(4294967295u), "uint32 scalar", ValueKind::UInt32, "uint32"},
      {"double", deduce(-0.25), "double scalar", ValueKind::Double, "double"},
      {"bool", deduce(true), "logical scalar", ValueKind::Logical, "logical"},
      {"std::string", deduce(std::string("caf\xC3\xA9")), "char", ValueKind::NarrowText, "char"},
      {"std::u16string", deduce(std::u16string(u"\u00e9t\u00e9")), "ObexFactoryString scalar",
       ValueKind::WideText, "char"},
      {"enum", deduce(Pear), kFruit, ValueKind::Enum, "char"},
      {"object", deduce(&basket), kBasket, ValueKind::Object, kBasket},
      {"no object", deduce(static_cast<Basket*>(nullptr)), kBasket, ValueKind::Object, kBasket},
      {"qvArray", deduce(qvArray::text("x")), "any", ValueKind::Any, "char"},
      {"SharedQv", deduce(makeSharedQv(qvArray::textVector({u"a", u"b"}))), "any", ValueKind::Any,
       "cell"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cppType);
    EXPECT_EQ(row.deduced.typeText, row.typeText);
    EXPECT_EQ(row.deduced.kind, row.kind);
    EXPECT_EQ(row.deduced.value.className(), row.scriptClass);
    EXPECT_TRUE(row.deduced.roundTrips);
  }
  EXPECT_EQ(deduce(Pear).value.toUtf8(), "Pear");
  // A null pointer becomes an array of no elements, while a real one becomes an array that refers
  // to the original object and not to a copy.
  EXPECT_EQ(deduce(static_cast<Basket*>(nullptr)).value.numel(), 0u);
  EXPECT_EQ(&deduce(&basket).value.objectAt(0), &basket);
}

// Shared pointers are tested in the direction of the script only. A null shared Basket still gives
// a value that names its class, whereas a null SharedQv gives an empty array.
TEST_F(FruitType, SharedObjectsAndSharedValuesReadAsWhatTheyShare) {
  using SharedBasket = vn::mi::ScriptValue<std::shared_ptr<Basket>>;
  const auto basket = std::make_shared<Basket>();
  EXPECT_EQ(SharedBasket::typeText, std::string(kBasket));
  EXPECT_EQ(SharedBasket::kind, ValueKind::Object);
  EXPECT_EQ(&SharedBasket::toM(basket).objectAt(0), basket.get());
  EXPECT_EQ(SharedBasket::toM(nullptr).objectClass(), kBasket);
  EXPECT_TRUE(vn::mi::ScriptValue<SharedQv>::toM(nullptr).isEmpty());
}

TEST_F(FruitType, ValuesOfAnotherTypeAreRefused) {
  using namespace vn::mi;
  vantor_test::TestObject stranger("Test.Typed.Stranger");
  struct Case {
    const char* what;
    std::function<void()> convert;
    const char* error;
  };
  // Each value lies just outside what its type takes: 2147483648 is one more than the largest
  // int32, and 1 falls between Apple and Pear. Texts are not parsed as numbers, so "3" is refused
  // for an int32. A negative uint32 has an identifier of its own, unlike the other numeric
  // refusals.
  const Case cases[] = {
      {"int32 from a fraction", [] { ScriptValue<std::int32_t>::fromM(qvArray::scalar(1.5)); },
       "vantor:qv:WrongType"},
      {"int32 above its range",
       [] { ScriptValue<std::int32_t>::fromM(qvArray::scalar(2147483648.0)); },
       "vantor:qv:WrongType"},
      {"int32 from a text", [] { ScriptValue<std::int32_t>::fromM(qvArray::text("3")); },
       "vantor:qv:WrongType"},
      {"uint32 below zero", [] { ScriptValue<std::uint32_t>::fromM(qvArray::scalar(-1)); },
       "vantor:mi:NotUInt32"},
      {"double from a text", [] { ScriptValue<double>::fromM(qvArray::text("1")); },
       "vantor:qv:WrongType"},
      {"narrow text from a number", [] { ScriptValue<std::string>::fromM(qvArray::scalar(1)); },
       "vantor:qv:WrongType"},
      {"enum from an unknown text", [] { ScriptValue<Fruit>::fromM(qvArray::text("Plum")); },
       "vantor:mi:InvalidEnumValue"},
      {"enum outside its table", [] { ScriptValue<Fruit>::toM(static_cast<Fruit>(1)); },
       "vantor:mi:InvalidEnumValue"},
      {"object of another class", [&] { ScriptValue<Basket*>::fromM(stranger.toM()); },
       "test:typed:NotABasket"},
  };
  for (const Case& c : cases) EXPECT_EQ(raisedId(c.convert), c.error) << c.what;
  // The accepted neighbours of the refusals: a double with a whole value passes as int32, an enum
  // may be given by its number as well as its text, and an empty object array reads as null.
  EXPECT_EQ(ScriptValue<std::int32_t>::fromM(qvArray::scalar(-7.0)), -7);
  EXPECT_EQ(ScriptValue<std::int32_t>::fromM(qvArray::int32(5)), 5);
  EXPECT_EQ(ScriptValue<Fruit>::fromM(qvArray::scalar(3)), Pear);
  EXPECT_EQ(ScriptValue<Basket*>::fromM(qvArray::objects(kBasket, 0, 0)), nullptr);
}

// The static inside the function gives one feature object for the whole run. Its address is stored
// in the declaration of Count and compared later, so each call has to return the same object.
VnFeature& crateSwitch() {
  static VnFeature feature("TestTypedCrate", "Offers crate properties", "Tests", "tests/typed", 1,
                           1);
  return feature;
}

// A crate whose accessors carry one type each, and a mode read wide and set narrow.
class Crate : public vantor_test::TestObject {
 public:
  Crate() : TestObject(kCrate) {}
  std::int32_t getCount() const { return count_; }
  void setCount(std::int32_t count) { count_ = count; }
  const std::u16string& getLabel() const { return label_; }
  void setLabel(const std::u16string& label) { label_ = label; }
  Fruit getFruit() const { return fruit_; }
  void setFruit(Fruit fruit) { fruit_ = fruit; }
  // The crate only points at the basket and never deletes it, so whoever sets one must keep it
  // alive while it is in use.
  Basket* getBasket() const { return basket_; }
  void setBasket(Basket* basket) { basket_ = basket; }
  std::u16string getMode() const { return mode_; }
  // Each char becomes one UTF-16 unit, so the ASCII modes used here, such as "shut", read back
  // unchanged.
  void setMode(const std::string& mode) { mode_ = std::u16string(mode.begin(), mode.end()); }
  // Answers the new total, not the amount added: from the starting 1, fill(4) gives 5.
  std::int32_t fill(std::int32_t more) { return count_ += more; }
  void relabel(const std::string& mode, Fruit fruit) {
    setMode(mode);
    fruit_ = fruit;
  }
  static std::u16string fruitName(Fruit fruit) { return fruit == Pear ? u"pear" : u"apple"; }
  std::vector<std::string> taken;

 private:
  // The refusal tests compare against these starting values (1, Apple, null and "open"), so
  // changing one means changing those tests too.
  std::int32_t count_ = 1;
  std::u16string label_ = u"crate";
  Fruit fruit_ = Apple;
  Basket* basket_ = nullptr;
  std::u16string mode_ = u"open";
};

}  // namespace

template <>
struct vn::mi::ScriptObjectType<Crate> {
  static constexpr const char* name = kCrate;
  // Takes the first element without checking the count, so the value must hold an object. One that
  // is not a Crate raises std::bad_cast.
  static Crate& fromM(const qvArray& value) { return dynamic_cast<Crate&>(value.objectAt(0)); }
};

namespace {

// The object takes the value itself: it keeps a log of what it took.
void takeLabel(Crate& crate, const qvArray& value) { crate.taken.push_back(value.toUtf8()); }

// A method whose script signature is no member's: the texts of the label, once or twice.
std::vector<std::u16string> labels(const Crate& crate, bool twice) {
  std::vector<std::u16string> texts{crate.getLabel()};
  if (twice) texts.push_back(crate.getLabel());
  return texts;
}

// Runs when the class is defined, not when it is registered. The properties differ in what they
// state, so that each option can be compared with a property that leaves it at its default.
void defineCrate(vn::mi::HandleClass& cls) {
  using vn::mi::property;
  cls.addProperty(property("Count", &Crate::getCount, &Crate::setCount,
                           {.flags = 3, .feature = &crateSwitch(), .changeEvent = "Filled"}));
  cls.addProperty(property("Label", &Crate::getLabel, &Crate::setLabel, {.declaresType = true}));
  cls.addProperty(property("Fruit", &Crate::getFruit, &Crate::setFruit, {.saved = false}));
  cls.addProperty(property("Basket", &Crate::getBasket, &Crate::setBasket));
  cls.addProperty(property("Mode", &Crate::getMode, &Crate::setMode));
  // The setter is a free function that takes the raw qvArray, so it has no value type to deduce.
  // The declaration records the getter's type for both directions.
  cls.addProperty(property("Taken", &Crate::getLabel, &takeLabel));
  using vn::mi::method;
  cls.addMethod(method("fill", &Crate::fill, {.attributes = 4, .description = "adds to it"}));
  cls.addMethod(method("getMode", &Crate::getMode));
  cls.addMethod(method("relabel", &Crate::relabel));
  // A static function has no object in its signature, so the class is named explicitly. The
  // className entry below names it too, because its member belongs to TestObject and would not
  // lead to Crate.
  cls.addMethod(method<Crate>("fruitName", &Crate::fruitName));
  cls.addMethod(method("labels", &labels));
  cls.addMethod(
      method<Crate>("className", &vantor_test::TestObject::getFullyQualifiedObexTypeName));
  cls.addEvent("Filled");
}

// Extends FruitType because the Fruit property and the relabel and fruitName methods convert
// through the enum table. Each test gets a fresh Crate, while the class object is shared by all of
// them.
class CrateClass : public FruitType {
 protected:
  void SetUp() override {
    FruitType::SetUp();
    // The class object is static, so it is built once and outlives the fixture. Registration is
    // repeated before each test, and the fixture does not undo it.
    static vn::mi::HandleClass cls("Crate", "", defineCrate);
    cls.setQualifiedName(kCrate);
    vn::mi::registerClass(cls);
  }
  const vn::mi::PropInfo& declared(const char* name) {
    const vn::mi::PropInfo* property = crate.getClass().findProperty(name);
    EXPECT_NE(property, nullptr) << name;
    return *property;
  }
  // The order of these two members matters: object is made from crate, so crate must be
  // constructed first, and it is destroyed last. Both exist before SetUp registers the class.
  Crate crate;
  qvArray object = crate.toM();
};

TEST_F(CrateClass, ADeclarationRecordsTypesKindsAndWhatItStates) {
  struct Row {
    const char* property;
    const char* getterType;
    const char* setterType;
    ValueKind getterKind;
    ValueKind setterKind;
  };
  // Mode is the row whose two sides differ, wide text out and narrow text in, which shows that
  // getter and setter are deduced separately.
  const Row rows[] = {
      {"Count", "int32 scalar", "int32 scalar", ValueKind::Int32, ValueKind::Int32},
      {"Label", "ObexFactoryString scalar", "ObexFactoryString scalar", ValueKind::WideText,
       ValueKind::WideText},
      {"Fruit", kFruit, kFruit, ValueKind::Enum, ValueKind::Enum},
      {"Basket", kBasket, kBasket, ValueKind::Object, ValueKind::Object},
      {"Mode", "ObexFactoryString scalar", "char", ValueKind::WideText, ValueKind::NarrowText},
      {"Taken", "ObexFactoryString scalar", "ObexFactoryString scalar", ValueKind::WideText,
       ValueKind::WideText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property);
    const vn::mi::PropInfo& property = declared(row.property);
    EXPECT_EQ(property.getterType, row.getterType);
    EXPECT_EQ(property.setterType, row.setterType);
    EXPECT_EQ(property.getterKind, row.getterKind);
    EXPECT_EQ(property.setterKind, row.setterKind);
    EXPECT_TRUE(property.getter && property.setter);
  }
  const vn::mi::PropInfo& count = declared("Count");
  EXPECT_EQ(count.flags, 3);
  EXPECT_EQ(count.feature, &crateSwitch());
  EXPECT_EQ(count.changeEvent, "Filled");
  // The property's own type stays empty unless declaresType is set, as it is for Label, even
  // though the getter and setter types are always recorded.
  EXPECT_EQ(count.type, "");
  EXPECT_TRUE(count.saved);
  EXPECT_EQ(declared("Label").type, "ObexFactoryString scalar");
  EXPECT_FALSE(declared("Fruit").saved);
  EXPECT_EQ(declared("Fruit").changeEvent, "");
}

TEST_F(CrateClass, ScriptsReadAndSetThroughTheAccessors) {
  // Count is declared under crateSwitch, so the switch is held at level 1 while the test uses that
  // property.
  ScopedFeatureLevel on(crateSwitch(), 1);
  Basket basket;
  vn::mi::setProperty(object, "Count", qvArray::scalar(12));
  vn::mi::setProperty(object, "Label", qvArray::text(u"caisse"));
  vn::mi::setProperty(object, "Fruit", qvArray::text("Pear"));
  vn::mi::setProperty(object, "Basket", basket.toM());
  vn::mi::setProperty(object, "Mode", qvArray::text("shut"));
  vn::mi::setProperty(object, "Taken", qvArray::text("all"));
  EXPECT_EQ(crate.getCount(), 12);
  // The value was set as a double but reads back as int32, because the getter's C++ type decides
  // the class of the result.
  EXPECT_EQ(vn::mi::getProperty(object, "Count").type(), qvArray::Type::Int32);
  EXPECT_EQ(vn::mi::getProperty(object, "Label").toUtf16(), u"caisse");
  EXPECT_EQ(vn::mi::getProperty(object, "Fruit").toUtf8(), "Pear");
  EXPECT_EQ(crate.getBasket(), &basket);
  EXPECT_EQ(vn::mi::getProperty(object, "Mode").toUtf16(), u"shut");
  EXPECT_EQ(crate.taken, std::vector<std::string>{"all"});

  // An array of no particular object class also clears the pointer, so a script can detach a
  // basket without building an empty Basket array.
  vn::mi::setProperty(object, "Basket", qvArray());
  EXPECT_EQ(crate.getBasket(), nullptr);
}

TEST_F(CrateClass, ARefusedValueLeavesTheObjectAsItWas) {
  ScopedFeatureLevel on(crateSwitch(), 1);
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(object, "Count", qvArray::scalar(0.5)); }),
            "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(object, "Fruit", qvArray::text("Plum")); }),
            "vantor:mi:InvalidEnumValue");
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(object, "Basket", crate.toM()); }),
            "test:typed:NotABasket");
  // Conversion comes before the setter call, so a refused value never reaches the accessor and the
  // starting values remain.
  EXPECT_EQ(crate.getCount(), 1);
  EXPECT_EQ(crate.getFruit(), Apple);
  EXPECT_EQ(crate.getBasket(), nullptr);
}

TEST_F(CrateClass, AMethodDeclaresTheTypesOfItsSignature) {
  struct Row {
    const char* method;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
  };
  // The object counts as the first input, even for the static fruitName. A function that returns
  // nothing declares the single output "void", and className lists Crate although TestObject
  // declares the member.
  const Row rows[] = {
      {"fill", {kCrate, "int32 scalar"}, {"int32 scalar"}},
      {"getMode", {kCrate}, {"ObexFactoryString scalar"}},
      {"relabel", {kCrate, "char", kFruit}, {"void"}},
      {"fruitName", {kCrate, kFruit}, {"ObexFactoryString scalar"}},
      {"labels", {kCrate, "logical scalar"}, {"ObexFactoryString vector"}},
      {"className", {kCrate}, {"char"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    const vn::mi::MethodInfo* method = crate.getClass().findMethod(row.method);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->inputs, row.inputs);
    EXPECT_EQ(method->outputs, row.outputs);
  }
  EXPECT_EQ(crate.getClass().findMethod("getMode")->attributes, 0);
  const vn::mi::MethodInfo& fill = *crate.getClass().findMethod("fill");
  EXPECT_EQ(fill.attributes, 4);
  EXPECT_EQ(fill.description, "adds to it");
}

TEST_F(CrateClass, AMethodCallsItsFunctionOnTheObjectWithTheConvertedInputs) {
  // The inputs are taken by value so that the object can be put in front of them without touching
  // the caller's list.
  const auto call = [&](const char* method, std::vector<qvArray> inputs) {
    inputs.insert(inputs.begin(), object);
    return vn::mi::callMethod(method, inputs);
  };
  // The crate starts at 1, so adding 4 answers 5. It comes back as int32 although the 4 was passed
  // as a double.
  std::vector<qvArray> filled = call("fill", {qvArray::scalar(4)});
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].type(), qvArray::Type::Int32);
  EXPECT_EQ(filled[0].toDouble(), 5);
  EXPECT_EQ(crate.getCount(), 5);

  // The declared output is "void", yet the call gives an empty list rather than one empty value.
  EXPECT_TRUE(call("relabel", {qvArray::text("shut"), qvArray::text("Pear")}).empty());
  EXPECT_EQ(crate.getMode(), u"shut");
  EXPECT_EQ(crate.getFruit(), Pear);
  EXPECT_EQ(call("getMode", {}).at(0).toUtf16(), u"shut");
  EXPECT_EQ(call("fruitName", {qvArray::text("Pear")}).at(0).toUtf16(), u"pear");
  EXPECT_EQ(call("labels", {qvArray::logical(true)}).at(0).toTextVector(),
            (std::vector<std::u16string>{u"crate", u"crate"}));
  EXPECT_EQ(call("className", {}).at(0).toUtf8(), kCrate);
}

TEST_F(CrateClass, ARefusedInputLeavesTheObjectAsItWasAndTheFirstRefusalIsReported) {
  const auto callRelabel = [&](qvArray mode, qvArray fruit) {
    return raisedId([&] { vn::mi::callMethod("relabel", {object, mode, fruit}); });
  };
  // The mode is valid and only the fruit is refused. That the mode is still "open" at the end
  // shows that all inputs are converted before the function runs.
  EXPECT_EQ(callRelabel(qvArray::text("shut"), qvArray::text("Plum")),
            "vantor:mi:InvalidEnumValue");
  EXPECT_EQ(callRelabel(qvArray::scalar(1), qvArray::scalar(0.5)), "vantor:qv:WrongType");
  // Both inputs are bad and would give different identifiers, so this call pins down that the
  // first one is reported. C++ leaves the evaluation order of function arguments open, so the
  // conversions must be sequenced explicitly to keep this.
  EXPECT_EQ(callRelabel(qvArray::scalar(1), qvArray::text("Plum")), "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([&] {
              vn::mi::callMethod("fill", {object, qvArray::scalar(0.5)});
            }),
            "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([&] { vn::mi::callMethod("fill", {object}); }),
            "vantor:mi:WrongArgumentCount");
  EXPECT_EQ(crate.getMode(), u"open");
  EXPECT_EQ(crate.getFruit(), Apple);
  EXPECT_EQ(crate.getCount(), 1);
}

TEST(ChangeEvents, AClassMustDeclareTheEventItsPropertiesFire) {
  static vn::mi::HandleClass base("Base", "",
                                  [](vn::mi::HandleClass& cls) { cls.addEvent("Moved"); });
  base.setQualifiedName("Test.Typed.Base");
  vn::mi::registerClass(base);
  // Builds a definition callback for a class that inherits "Moved", declares "Own" and has one
  // property firing the given event. The event is added after the property, so the check has to
  // wait until the whole callback has run. Crate's accessors merely supply a signature, as no
  // object is made.
  const auto changing = [](const char* event) {
    return [event](vn::mi::HandleClass& cls) {
      cls.addSuperclass("Test.Typed.Base", 1, 0, 1);
      cls.addProperty(
          vn::mi::property("Label", &Crate::getLabel, &Crate::setLabel, {.changeEvent = event}));
      cls.addEvent("Own");
    };
  };
  // These three are never registered; ensureDefined runs their callbacks directly. Only the base
  // has to be registered, because it is looked up by name.
  vn::mi::HandleClass own("Own", "", changing("Own"));
  vn::mi::HandleClass inherited("Inherited", "", changing("Moved"));
  vn::mi::HandleClass undeclared("Undeclared", "", changing("Spilled"));
  EXPECT_NO_THROW(own.ensureDefined());
  EXPECT_NO_THROW(inherited.ensureDefined());
  const vn::Diagnostic error = vantor_test::raised([&] { undeclared.ensureDefined(); });
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.front().id(), "vantor:mi:UndeclaredChangeEvent");
  EXPECT_EQ(error.message(),
            "The property 'Label' of class 'Undeclared' fires the event 'Spilled', which the class "
            "does not declare.");
  // A failed definition must not leave the class marked as defined.
  EXPECT_FALSE(undeclared.isDefined());
  vn::mi::unregisterClass("Test.Typed.Base");
}

}  // namespace
