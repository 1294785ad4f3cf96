#include "vantor/classsystem.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vantor/feature.hpp"
#include "vantor/hostcalls.hpp"
#include "vantor/script.hpp"
#include "vantor/typedproperty.hpp"

namespace {

using vantor_test::raised;
using vantor_test::raisedId;
using vn::mi::HandleClass;

// The names under which the classes are registered and looked up. Test.ClassSystem.Cat, used
// further down, is registered by no test here, so it serves as the unknown class.
constexpr const char* kAnimal = "Test.ClassSystem.Animal";
constexpr const char* kDog = "Test.ClassSystem.Dog";

// The Bark property stores a pointer to this feature and the tests change its level, so both must
// reach the same object. A function-local static gives one instance that outlives the calls.
VnFeature& barkSwitch() {
  static VnFeature feature("TestClassSystemBark", "Offers the Bark property", "Tests",
                           "tests/classsystem", 1, 1);
  return feature;
}

// A dog with a name, a read-only age, a feature-gated bark and a log of what was done to it.
class Dog : public vantor_test::TestObject {
 public:
  Dog() : TestObject(kDog) {}
  void preSetPropFcn(std::string_view name) override { log.push_back("pre " + std::string(name)); }
  void postSetPropFcn(std::string_view name) override {
    log.push_back("post " + std::string(name));
  }
  std::string getName() const { return name_; }
  // The log entry is made before the move, because name is left unspecified afterwards.
  void setName(std::string name) {
    log.push_back("set " + name);
    name_ = std::move(name);
  }
  std::vector<std::string> log;

 private:
  std::string name_ = "Rex";
};

// Makes a property that needs no C++ member behind it. The getter answers with the property's own
// name, so reading Bark gives "Bark" and shows which property was reached. Leaving the setter
// empty is what makes a property read-only; a writable one accepts a value and discards it. A null
// feature means the property is not gated.
vn::mi::PropInfo property(std::string name, bool writable, VnFeature* feature = nullptr) {
  vn::mi::PropInfo info;
  info.name = std::move(name);
  // The name is copied from info because the parameter was moved from on the line above.
  info.getter = [n = info.name](const vn::mi::Handle&) { return qvArray::text(n); };
  if (writable) info.setter = [](vn::mi::Handle&, const qvArray&) {};
  info.feature = feature;
  return info;
}

// The inputs are type names, and their count is what a call is checked against: fetch lists two,
// so calling it with the object alone is refused.
vn::mi::MethodInfo method(std::string name, std::vector<std::string> inputs,
                          vn::mi::MethodImpl impl) {
  vn::mi::MethodInfo info;
  info.name = std::move(name);
  info.inputs = std::move(inputs);
  info.outputs = {vn::mi::kTypeAny};
  info.impl = std::move(impl);
  return info;
}

// Legs and describe must stay first in their lists, since the lookup test compares against element
// 0 of each. No constructor is added, which is why constructing an Animal is refused.
void defineAnimal(HandleClass& c) {
  c.addProperty(property("Legs", false));
  c.addProperty(property("Colour", true));
  c.addMethod(method("describe", {kAnimal}, [](const std::vector<qvArray>&) {
    return std::vector{qvArray::text("animal")};
  }));
  c.addEvent("Moved");
}

void defineDog(HandleClass& c) {
  c.addSuperclass(kAnimal, 1, 0, 1);
  // The constructor is an ordinary method entry that carries the class's full name and takes no
  // inputs. The new Dog is handed to constructInM, and the resulting object reports Script as its
  // owner, so nothing here deletes it.
  c.addConstructor(method(kDog, {}, [](const std::vector<qvArray>&) {
    return std::vector{vn::mi::Handle::constructInM(new Dog)};
  }));
  c.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
  // Built from the real member functions, so this property works on the object itself. The setter
  // takes a std::string, hence a number is refused before setName is entered.
  c.addProperty(vn::mi::property("Name", &Dog::getName, &Dog::setName));
  c.addProperty(property("Bark", true, &barkSwitch()));
  c.addProperty(property("Colour", false));  // redeclared: read-only here
  // The object comes in as in[0], so the first real argument is in[1].
  c.addMethod(method("fetch", {kDog, vn::mi::kTypeString}, [](const std::vector<qvArray>& in) {
    return std::vector{qvArray::text("fetched " + in[1].toUtf8())};
  }));
  c.addEvent("Barked");
}

// Runs before every fixture test, so registering the same HandleClass object again has to be
// accepted; only another object under a taken name is refused. The statics keep the registered
// addresses valid between tests.
void registerClasses() {
  static HandleClass animal("Animal", "", defineAnimal);
  static HandleClass dog("Dog", "", defineDog);
  // The full name is set before registration because the registry finds classes by it and not by
  // the short name.
  animal.setQualifiedName(kAnimal);
  dog.setQualifiedName(kDog);
  vn::mi::registerClass(animal);
  vn::mi::registerClass(dog);
}

class ClassSystem : public ::testing::Test {
 protected:
  void SetUp() override { registerClasses(); }
  // Both members are built in the fixture's constructor, before SetUp runs, so making a Dog and
  // its script value must not depend on the classes being registered yet. The dog has to be
  // declared first, as value is initialised from it.
  Dog dog;
  qvArray value = dog.toM();
};

std::vector<std::string> names(const std::vector<const vn::mi::PropInfo*>& properties) {
  std::vector<std::string> result;
  for (const auto* p : properties) result.push_back(p->name);
  return result;
}

// Naming a class must not run its definer; the first call that asks for members does, and later
// ones reuse the result. The counter stays at 1 after five queries, counting the one made from
// inside the definer.
TEST(HandleClassDefinition, RunsTheDefinerOnceOnTheFirstQuery) {
  int runs = 0;
  HandleClass c("Lazy", "second", [&runs](HandleClass& self) {
    ++runs;
    self.addProperty(property("P", false));
    EXPECT_NE(self.findProperty("P"), nullptr);  // a query from the definer does not recurse
  });
  EXPECT_EQ(c.name(), "Lazy");
  EXPECT_EQ(c.secondName(), "second");
  EXPECT_FALSE(c.isDefined());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(c.properties().size(), 1u);
  EXPECT_NE(c.findProperty("P"), nullptr);
  EXPECT_TRUE(c.methods().empty());
  EXPECT_TRUE(c.isDefined());
  EXPECT_EQ(runs, 1);
}

// The event is added before the exception is thrown, so it exists when the definition fails. The
// second run adds it again, and a count of 1 rather than 2 shows that the first attempt was rolled
// back.
TEST(HandleClassDefinition, AFailedDefinitionLeavesNothingAndIsTriedAgain) {
  bool fail = true;
  HandleClass c("Flaky", "", [&fail](HandleClass& self) {
    self.addEvent("E");
    if (fail) throw std::runtime_error("not yet");
  });
  EXPECT_THROW(c.ensureDefined(), std::runtime_error);
  EXPECT_FALSE(c.isDefined());
  fail = false;
  EXPECT_EQ(c.events().size(), 1u);
}

TEST_F(ClassSystem, LookupsSearchOwnMembersThenSuperclasses) {
  HandleClass& dogClass = dog.getClass();
  HandleClass& animal = *vn::mi::findClass(kAnimal);
  // Comparing addresses shows that an inherited member is the superclass's own entry and not a
  // copy of it.
  EXPECT_EQ(dogClass.findProperty("Legs"), &animal.properties()[0]);
  EXPECT_EQ(dogClass.findProperty("Colour")->setter, nullptr);  // own declaration wins
  EXPECT_EQ(dogClass.findMethod("describe"), &animal.methods()[0]);
  EXPECT_EQ(dogClass.findEvent("Moved"), &animal.events()[0]);
  EXPECT_NE(dogClass.findEvent("Barked"), nullptr);
  EXPECT_EQ(dogClass.findEvent("Meowed"), nullptr);
  // The search goes upwards only, so a superclass does not see what a derived class adds.
  EXPECT_EQ(animal.findProperty("Name"), nullptr);
  EXPECT_TRUE(dogClass.derivesFrom(kAnimal));
  EXPECT_TRUE(dogClass.derivesFrom(kDog));
  EXPECT_FALSE(animal.derivesFrom(kDog));
  EXPECT_FALSE(dogClass.derivesFrom("Test.ClassSystem.Cat"));
}

// Inherited properties are listed before the class's own. Colour is declared in both classes but
// listed once, in Animal's position, although Dog declares it after Bark.
TEST_F(ClassSystem, PropertiesAreOfferedWhileTheirSwitchIsOn) {
  HandleClass& dogClass = dog.getClass();
  {
    // The inner block ends this guard before the next one is made, so the two levels do not
    // overlap.
    ScopedFeatureLevel on(barkSwitch(), 1);
    EXPECT_EQ(names(dogClass.offeredProperties()),
              (std::vector<std::string>{"Legs", "Colour", "Name", "Bark"}));
    EXPECT_EQ(vn::mi::getProperty(value, "Bark").toUtf8(), "Bark");
  }
  ScopedFeatureLevel off(barkSwitch(), 0);
  // A gated property can still be found while its switch is off; it is just not offered. That is
  // why access reports PropertyNotOffered and not UnknownProperty.
  EXPECT_FALSE(dogClass.findProperty("Bark")->isOffered());
  EXPECT_EQ(names(dogClass.offeredProperties()),
            (std::vector<std::string>{"Legs", "Colour", "Name"}));
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(value, "Bark"); }), "vantor:mi:PropertyNotOffered");
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(value, "Bark", qvArray()); }),
            "vantor:mi:PropertyNotOffered");
}

// The value refers to the fixture's dog and is no copy, so a change made through it shows up in
// dog.log.
TEST_F(ClassSystem, SettingAPropertyRunsThePreAndPostHooksAroundTheSetter) {
  vn::mi::setProperty(value, "Name", qvArray::text("Fido"));
  EXPECT_EQ(dog.log, (std::vector<std::string>{"pre Name", "set Fido", "post Name"}));
  EXPECT_EQ(vn::mi::getProperty(value, "Name").toUtf8(), "Fido");
}

TEST_F(ClassSystem, RefusedPropertyAccessChangesNothing) {
  struct Case {
    const char* property;
    const char* error;
  };
  // Tail exists in neither class and Legs is inherited as read-only. Colour is writable in Animal,
  // so its refusal shows that Dog's redeclaration decides.
  const Case sets[] = {
      {"Tail", "vantor:mi:UnknownProperty"},
      {"Legs", "vantor:mi:ReadOnlyProperty"},
      {"Colour", "vantor:mi:ReadOnlyProperty"},
  };
  for (const Case& c : sets) {
    SCOPED_TRACE(c.property);
    EXPECT_EQ(raisedId([&] { vn::mi::setProperty(value, c.property, qvArray::text("x")); }),
              c.error);
  }
  // A locked object is refused before the pre hook runs. The log checked below holds a single "pre
  // Name", and that one comes from the wrongly typed value, which gets past the lock and fails at
  // the setter, so no post entry follows.
  dog.lock();
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(value, "Name", qvArray::text("x")); }),
            "vantor:mi:LockedObject");
  dog.unlock();
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(value, "Name", qvArray::scalar(1)); }),
            "vantor:qv:WrongType");
  EXPECT_EQ(dog.getName(), "Rex");
  EXPECT_EQ(dog.log, (std::vector<std::string>{"pre Name"}));  // the setter refused the value
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(qvArray::scalar(1), "Name"); }),
            "vantor:mi:NotScalarObject");
}

TEST_F(ClassSystem, MethodsAreCalledWithTheObjectFirstAndACheckedArgumentCount) {
  const auto outputs = vn::mi::callMethod("fetch", {value, qvArray::text("ball")});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].toUtf8(), "fetched ball");
  EXPECT_EQ(vn::mi::callMethod("describe", {value})[0].toUtf8(), "animal");

  struct Case {
    const char* method;
    std::vector<qvArray> inputs;
    const char* error;
  };
  // The first argument selects the class, so fetch without inputs has no object to look in. A
  // dotted name without inputs is taken as a constructor call instead, which is why the last case
  // reports an unknown class.
  const Case refused[] = {
      {"fetch", {value}, "vantor:mi:WrongArgumentCount"},
      {"sit", {value}, "vantor:mi:UnknownMethod"},
      {"fetch", {}, "vantor:mi:NoObjectArgument"},
      {"Test.ClassSystem.Cat", {}, "vantor:mi:UnknownClass"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(raisedId([&] { vn::mi::callMethod(c.method, c.inputs); }), c.error);
  }
}

// A test makes a method fail for a scope; afterwards the class answers as before. Only the
// class's own methods are replaced: "describe" is the superclass's.
TEST_F(ClassSystem, AMethodCanBeReplacedForAScope) {
  {
    // The guard needs a name: a temporary would end with this statement and the replacement with
    // it. The lambda's return type is written out because its body has no return from which to
    // deduce it.
    const vn::mi::ScopedMethodReplacement failing(
        kDog, "fetch", [](const std::vector<qvArray>&) -> std::vector<qvArray> {
          vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:mi", "InvalidObject"));
        });
    EXPECT_EQ(raisedId([&] {
                vn::mi::callMethod("fetch", {value, qvArray::text("ball")});
              }),
              "vantor:mi:InvalidObject");
  }
  EXPECT_EQ(vn::mi::callMethod("fetch", {value, qvArray::text("ball")})[0].toUtf8(),
            "fetched ball");
  // The guard's constructor is what raises, so it has to run inside the callable given to
  // raisedId. The two pointers are captured by value because the parameters are gone by then.
  const auto replace = [](const char* cls, const char* method) {
    return [cls, method] { vn::mi::ScopedMethodReplacement replaced(cls, method, {}); };
  };
  EXPECT_EQ(raisedId(replace(kDog, "describe")), "vantor:mi:UnknownMethod");
  EXPECT_EQ(raisedId(replace("Test.ClassSystem.Cat", "fetch")), "vantor:mi:UnknownClass");
  EXPECT_EQ(vn::mi::callMethod("describe", {value})[0].toUtf8(), "animal");
}

// Each distinct call once, in the order first made; an inherited method under the class that
// declares it, the name a replacement takes.
TEST_F(ClassSystem, CallsByNameAreRecordedOnceEach) {
  using vn::HostCallKind;
  vn::ScopedCallRecorder recorder;
  // Two rounds make eight calls, and four entries are expected, so the repeats must have been
  // dropped.
  for (int i = 0; i < 2; ++i) {
    vn::mi::callMethod("fetch", {value, qvArray::text("ball")});
    vn::mi::callMethod("describe", {value});
    vn::mi::construct(kDog);
    std::vector<qvArray> outputs;
    (void)vnsvFEVAL_NoThrow("notify", 0, outputs, {value, qvArray::text("Barked")});
  }
  const std::vector<vn::HostCall> expected = {
      {HostCallKind::Method, kDog, "fetch"},
      {HostCallKind::Method, kAnimal, "describe"},
      {HostCallKind::Constructor, kDog, ""},
      {HostCallKind::ScriptFunction, "", "notify"},
  };
  EXPECT_EQ(recorder.calls(), expected);
  EXPECT_EQ(recorder.calls()[2].text(), "new " + std::string(kDog));
}

// Any recorded call can be made to fail for a scope, and counts its failures; afterwards it
// answers as before.
TEST_F(ClassSystem, AnyCallByNameCanBeMadeToFail) {
  using vn::HostCallKind;
  // Declared outside the table because the notify case captures it by reference and runs later, in
  // the loop.
  std::vector<qvArray> outputs;
  // Pairs the identity of a call, as the recorder would note it, with code that makes that call.
  // describe is listed under Animal although a Dog is passed.
  const struct {
    vn::HostCall call;
    std::function<void()> make;
  } cases[] = {
      {{HostCallKind::Method, kAnimal, "describe"},
       [&] { vn::mi::callMethod("describe", {value}); }},
      {{HostCallKind::Constructor, kDog, ""}, [] { vn::mi::construct(kDog); }},
      {{HostCallKind::ScriptFunction, "", "notify"},
       [&] {
         vnsvFEVAL("notify", 0, outputs, {value, qvArray::text("Barked")});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.text());
    {
      // The failure lasts for the inner block only; the same call is repeated after it and must go
      // through.
      const vn::ScopedCallFailure failure(c.call);
      const vn::Diagnostic error = raised(c.make);
      ASSERT_FALSE(error.empty());
      EXPECT_EQ(error.front().id(), "vantor:script:InjectedFailure");
      EXPECT_EQ(error.message(), "The call '" + c.call.text() + "' failed as a test asked.");
      EXPECT_EQ(failure.failedCalls(), 1);
    }
    EXPECT_NO_THROW(c.make());
  }
}

// The method is found, then refused for its access, so the error differs from that of an unknown
// method. The value must still refer to the same dog afterwards.
TEST_F(ClassSystem, ThePrivateDeleteMethodIsRefused) {
  const vn::Diagnostic error = raised([&] { vn::mi::callMethod("delete", {value}); });
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.front().id(), "vantor:mi:PrivateMethod");
  EXPECT_EQ(error.message(),
            "Cannot call the private method 'delete' of class '" + std::string(kDog) + "'.");
  EXPECT_EQ(&value.objectAt(0), &dog);
}

TEST_F(ClassSystem, ConstructorsMakeScriptOwnedObjects) {
  const qvArray made = vn::mi::construct(kDog);
  // A borrowed pointer: the object belongs to the script side, and made has to stay alive while it
  // is used.
  vn::mi::Handle* object = vn::mi::Handle::fromM(made, kDog);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->owner(), vn::mi::Owner::Script);
  EXPECT_EQ(vn::mi::getProperty(made, "Name").toUtf8(), "Rex");

  // Calling the class name as a method with no inputs reaches the same constructor as construct.
  const auto byName = vn::mi::callMethod(kDog, {});
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0].objectClass(), kDog);
  EXPECT_EQ(raisedId([] { vn::mi::construct(kAnimal); }), "vantor:mi:NoConstructor");
  EXPECT_EQ(raisedId([] { vn::mi::construct("Test.ClassSystem.Cat"); }), "vantor:mi:UnknownClass");
}

TEST(ClassRegistry, ADifferentClassUnderATakenNameIsRefused) {
  registerClasses();
  HandleClass impostor("Dog", "", nullptr);
  impostor.setQualifiedName(kDog);
  EXPECT_EQ(raisedId([&] { vn::mi::registerClass(impostor); }), "vantor:mi:DuplicateClass");
  EXPECT_NE(vn::mi::findClass(kDog), &impostor);

  HandleClass passing("Passing", "", nullptr);
  passing.setQualifiedName("Test.ClassSystem.Passing");
  vn::mi::registerClass(passing);
  EXPECT_EQ(vn::mi::findClass("Test.ClassSystem.Passing"), &passing);
  // The registry hands out the address of the registered object, and passing is a local, so it
  // must be taken out before the test ends.
  vn::mi::unregisterClass("Test.ClassSystem.Passing");
  EXPECT_EQ(vn::mi::findClass("Test.ClassSystem.Passing"), nullptr);
}

// The answers are kept between calls: each must follow the classes registered since.
TEST(ClassRegistry, WhetherAClassIsOfAnotherFollowsRegistrations) {
  registerClasses();
  EXPECT_TRUE(vn::mi::isOfClass(kDog, kAnimal));
  EXPECT_TRUE(vn::mi::isOfClass(kDog, kAnimal));
  EXPECT_FALSE(vn::mi::isOfClass(kAnimal, kDog));
  EXPECT_TRUE(vn::mi::isOfClass("Test.ClassSystem.Puppy", "Test.ClassSystem.Puppy"));

  constexpr const char* kPuppy = "Test.ClassSystem.Puppy";
  EXPECT_FALSE(vn::mi::isOfClass(kPuppy, kAnimal));  // not registered yet
  HandleClass puppy("Puppy", "", [](HandleClass& c) { c.addSuperclass(kDog, 1, 0, 1); });
  puppy.setQualifiedName(kPuppy);
  vn::mi::registerClass(puppy);
  EXPECT_TRUE(vn::mi::isOfClass(kPuppy, kAnimal));
  vn::mi::unregisterClass(kPuppy);
  EXPECT_FALSE(vn::mi::isOfClass(kPuppy, kAnimal));

  HandleClass stray("Stray", "", nullptr);
  stray.setQualifiedName("Test.ClassSystem.Stray");
  vn::mi::registerClass(stray);
  EXPECT_FALSE(vn::mi::isOfClass("Test.ClassSystem.Stray", kAnimal));
  stray.addSuperclass(kAnimal, 1, 0, 1);
  EXPECT_TRUE(vn::mi::isOfClass("Test.ClassSystem.Stray", kAnimal));
  vn::mi::unregisterClass("Test.ClassSystem.Stray");
}

// The bytes C3 A9 are the UTF-8 form of one accented letter, so the round trip covers text beyond
// ASCII. An empty array reads as empty text, while a text vector is refused even with one element.
// FF cannot occur in UTF-8.
TEST(AccessorConversions, NarrowAndWideTexts) {
  EXPECT_EQ(vn::mi::narrowFromM(vn::mi::narrowToM("caf\xC3\xA9")), "caf\xC3\xA9");
  EXPECT_EQ(vn::mi::wideFromM(vn::mi::wideToM(u"caf\u00e9")), u"caf\u00e9");
  EXPECT_EQ(vn::mi::narrowFromM(qvArray()), "");
  EXPECT_EQ(raisedId([] { vn::mi::narrowFromM(qvArray::scalar(1)); }), "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([] { vn::mi::narrowFromM(qvArray::textVector({u"a"})); }),
            "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([] { vn::mi::narrowToM("\xFF"); }), "vantor:text:InvalidUTF8");
}

// 4294967295 is the largest 32-bit unsigned value, and 4294967296 is one too many. Doubles and
// signed integers are accepted when they hold a whole number in range. Text is not parsed, and
// neither an empty array nor a vector counts as a number.
TEST(AccessorConversions, UnsignedWholeNumbers) {
  EXPECT_EQ(vn::mi::uint32ToM(7).type(), qvArray::Type::UInt32);
  EXPECT_EQ(vn::mi::uint32FromM(vn::mi::uint32ToM(4294967295u)), 4294967295u);
  EXPECT_EQ(vn::mi::uint32FromM(qvArray::scalar(12)), 12u);
  EXPECT_EQ(vn::mi::uint32FromM(qvArray::int32(0)), 0u);
  const qvArray refused[] = {qvArray::scalar(-1),
                             qvArray::scalar(1.5),
                             qvArray::scalar(4294967296.0),
                             qvArray::text("3"),
                             qvArray(),
                             qvArray::doubles(1, 2, {1, 2})};
  for (const qvArray& value : refused) {
    EXPECT_EQ(raisedId([&] { vn::mi::uint32FromM(value); }), "vantor:mi:NotUInt32")
        << value.className();
  }
}

TEST(PrivateDelete, IsDeclaredWithTheGivenArgumentAndAccess) {
  const vn::mi::MethodInfo info = vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2);
  EXPECT_EQ(info.name, "delete");
  EXPECT_TRUE(info.isPrivateDelete);
  EXPECT_EQ(info.inputs, std::vector<std::string>{vn::mi::kTypeAny});
  EXPECT_EQ(info.attributes, 2);
  EXPECT_EQ(info.description, "delete method");
}

// Flags combine by addition: 3 is 1 + 2 and gives two names, 5 is 1 + 4. Bit value 16 has no name
// and is shown by its position, bit 4, so that an unfamiliar flag is not lost from the text.
TEST(PropertyFlags, TheHostsFlagBitsHaveNames) {
  const std::pair<int, const char*> cases[] = {
      {0, "none"},
      {1, "hidden"},
      {3, "hidden, non-copyable"},
      {5, "hidden, constant"},
      {8, "dependent"},
      {2 | 16, "non-copyable, bit 4"},
  };
  for (const auto& [flags, words] : cases)
    EXPECT_EQ(vn::mi::propertyFlagWords(flags), words) << flags;
}

}  // namespace
