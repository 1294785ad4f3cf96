/*
 * Checks how C++ objects become script values and which side deletes them. A value from toM refers
 * to an object without owning it, while constructInM and releaseToM leave the object to the script
 * side, which deletes it with its last value; takeOverFromM gives it back to C++. The lifetime
 * tests copy and drop values and watch a flag that is set on deletion. fromM goes the other way,
 * from a value to the C++ pointer, and the tests that call it register their classes first.
 */
#include "vantor/handle.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "test_support.hpp"
#include "vantor/classsystem.hpp"

namespace {

using vantor_test::raised;
using vantor_test::raisedId;
using vantor_test::TestObject;

constexpr const char* kBase = "Test.Handle.Base";
constexpr const char* kDerived = "Test.Handle.Derived";

// The classes are function-local statics, so they are built once and outlive each test; a later
// call registers the same two objects again. The constructors get only the short names, so the
// qualified names, which the tests look up, are set before registration.
void registerTestClasses() {
  static vn::mi::HandleClass base("Base", "", nullptr);
  static vn::mi::HandleClass derived(
      "Derived", "", [](vn::mi::HandleClass& c) { c.addSuperclass(kBase, 1, 0, 1); });
  base.setQualifiedName(kBase);
  derived.setQualifiedName(kDerived);
  vn::mi::registerClass(base);
  vn::mi::registerClass(derived);
}

// An object of a test class with a flag that tells whether it has been deleted.
struct Tracked {
  explicit Tracked(const char* className = kBase)
      : object(new TestObject(className, [flag = deleted] { *flag = true; })) {}
  // Must stay declared before `object`: members are initialised in declaration order, and the
  // constructor copies this pointer into the deletion callback. The shared copy keeps the flag
  // valid however late the object goes. Tracked itself deletes nothing, so each test has to see
  // its object off.
  std::shared_ptr<bool> deleted = std::make_shared<bool>(false);
  TestObject* object;
};

TEST(HandleToM, GivesAOneByOneArrayOfTheObjectsClassReferringToIt) {
  TestObject object(kDerived);
  const qvArray value = object.toM();
  EXPECT_EQ(value.type(), qvArray::Type::Object);
  EXPECT_EQ(value.numel(), 1u);
  EXPECT_EQ(value.objectClass(), kDerived);
  EXPECT_EQ(&value.objectAt(0), &object);
  // One value is alive here, so the count is 1. The next line makes a second, temporary value and
  // expects its reference to equal the first.
  EXPECT_EQ(object.scriptReferences(), 1u);
  EXPECT_EQ(value.objectRef(0), object.toM().objectRef(0));
}

TEST(HandleLifetime, AScriptValueThatOutlivesItsObjectReadsAsDeleted) {
  registerTestClasses();
  qvArray value;
  {
    TestObject object(kBase);
    value = object.toM();
  }
  EXPECT_TRUE(value.objectRef(0).isDeleted());
  EXPECT_EQ(value.objectRef(0).get(), nullptr);
  // A dead reference can still be inspected through objectRef, but reaching for the object through
  // objectAt raises.
  const vn::Diagnostic error = raised([&] { (void)value.objectAt(0); });
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.front().id(), "vantor:mi:InvalidObject");
  EXPECT_EQ(error.message(), "Invalid or deleted object.");
  // A dead object raises here, unlike a value of the wrong class, for which fromM gives a null
  // pointer.
  EXPECT_EQ(raisedId([&] { vn::mi::Handle::fromM(value, kBase); }), "vantor:mi:InvalidObject");
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(value, "Any"); }), "vantor:mi:InvalidObject");
  const qvArray copy = value;  // copying and dropping a dead reference is harmless
  EXPECT_TRUE(copy.objectRef(0).isDeleted());
}

TEST(HandleLifetime, AScriptOwnedObjectGoesWithItsLastScriptValue) {
  Tracked tracked;
  auto value = std::make_unique<qvArray>(vn::mi::Handle::constructInM(tracked.object));
  EXPECT_EQ(tracked.object->owner(), vn::mi::Owner::Script);
  auto copy = std::make_unique<qvArray>(*value);
  // The copy counts as a reference of its own, so dropping the first value must leave the object
  // alive.
  value.reset();
  EXPECT_FALSE(*tracked.deleted);
  EXPECT_EQ(&copy->objectAt(0), tracked.object);
  copy.reset();
  EXPECT_TRUE(*tracked.deleted);
}

TEST(HandleLifetime, TakenOverObjectsStayWhenScriptValuesGo) {
  Tracked kept;
  {
    const qvArray value = vn::mi::Handle::constructInM(kept.object);
    // The owner changes while a script value still refers to the object, so the end of that value
    // no longer deletes it and the test has to.
    kept.object->takeOverFromM();
    EXPECT_EQ(kept.object->owner(), vn::mi::Owner::Cpp);
  }
  EXPECT_FALSE(*kept.deleted);
  delete kept.object;
}

TEST(HandleLifetime, ReleasingAnUnreferencedObjectDeletesItAtOnce) {
  Tracked tracked;
  // With no script value around, no later drop could trigger the deletion, so the release has to
  // do it.
  vn::mi::releaseToM(tracked.object);
  EXPECT_TRUE(*tracked.deleted);
  vn::mi::releaseToM(nullptr);  // nothing to release
}

TEST(HandleLifetime, ReleasingAReferencedObjectDeletesItWithTheLastValue) {
  Tracked tracked;
  auto value = std::make_unique<qvArray>(tracked.object->toM());
  // One value still refers to the object, so the release only changes the owner; the deletion
  // waits for the reset below.
  tracked.object->releaseToM();
  EXPECT_FALSE(*tracked.deleted);
  EXPECT_EQ(tracked.object->owner(), vn::mi::Owner::Script);
  value.reset();
  EXPECT_TRUE(*tracked.deleted);
}

// An object owned by C++ and never referred to has no control block yet: the first weak link or
// script value makes it, and either reads the object as gone once it is deleted.
TEST(HandleLifetime, WeakLinksAndScriptValuesMadeFirstOrLaterReadEmptyOnceTheObjectGoes) {
  // Both orders run because whichever comes second has to share the control block that the first
  // one made; otherwise the delete would reach only one of them.
  for (const bool scriptValueFirst : {false, true}) {
    Tracked tracked;
    tracked.object->takeOverFromM();
    std::unique_ptr<qvArray> value;
    if (scriptValueFirst) value = std::make_unique<qvArray>(tracked.object->toM());
    const vn::mi::WeakRef<TestObject> link(tracked.object);
    if (!scriptValueFirst) value = std::make_unique<qvArray>(tracked.object->toM());
    EXPECT_EQ(link.get(), tracked.object);
    EXPECT_EQ(tracked.object->owner(), vn::mi::Owner::Cpp) << "a reference takes nothing over";
    delete tracked.object;
    EXPECT_TRUE(*tracked.deleted);
    EXPECT_FALSE(link) << scriptValueFirst;
    EXPECT_TRUE(value->objectRef(0).isDeleted()) << scriptValueFirst;
  }
}

// An object that makes and drops a script value of itself while it is being deleted.
class SelfReferencingOnDelete : public TestObject {
 public:
  explicit SelfReferencingOnDelete(bool* deleted)
      : TestObject(kBase, [deleted] { *deleted = true; }) {}
  // At this point the last script value has already gone. This takes the reference count up from
  // zero and back again, and that second drop must not start another deletion.
  ~SelfReferencingOnDelete() override { (void)toM(); }
};

TEST(HandleLifetime, AnObjectReferringToItselfWhileBeingDeletedIsDeletedOnce) {
  bool deleted = false;
  auto* object = new SelfReferencingOnDelete(&deleted);
  // The returned value is discarded, so the object loses its only reference at the end of this
  // statement.
  vn::mi::Handle::constructInM(object);
  EXPECT_TRUE(deleted);  // a second deletion would be caught by the address sanitizer
}

// An object whose deletion drops the last script value of another script-owned object.
class Holder : public TestObject {
 public:
  Holder(qvArray held, bool* deleted)
      : TestObject(kBase, [deleted] { *deleted = true; }), held_(std::move(held)) {}

 private:
  qvArray held_;
};

TEST(HandleLifetime, DeletingAnObjectReleasesWhatItsValuesOwn) {
  Tracked inner;
  bool outerDeleted = false;
  // The only value of the inner object moves into the outer one, so destroying `held_` is what
  // deletes the inner object, in the middle of the outer deletion.
  auto* outer = new Holder(vn::mi::Handle::constructInM(inner.object), &outerDeleted);
  vn::mi::Handle::constructInM(outer);
  EXPECT_TRUE(outerDeleted);
  EXPECT_TRUE(*inner.deleted);
}

TEST(HandleCopy, ACopyIsANewObjectWithoutOwner) {
  Tracked original;
  const qvArray value = vn::mi::Handle::constructInM(original.object);
  // The copy gets its own control block, so it starts with no owner and no references, and the
  // existing value keeps pointing at the original.
  TestObject copy(*original.object);
  EXPECT_NE(copy.control(), original.object->control());
  EXPECT_EQ(copy.owner(), vn::mi::Owner::None);
  EXPECT_EQ(copy.scriptReferences(), 0u);
  EXPECT_EQ(&value.objectAt(0), original.object);
}

TEST(HandleFromM, AcceptsTheClassAndItsSubclassesOnly) {
  registerTestClasses();
  TestObject base(kBase);
  TestObject derived(kDerived);
  EXPECT_EQ(vn::mi::Handle::fromM(derived.toM(), kBase), &derived);
  EXPECT_EQ(vn::mi::Handle::fromM(derived.toM(), kDerived), &derived);
  EXPECT_EQ(vn::mi::Handle::fromM(base.toM(), kBase), &base);
  EXPECT_EQ(vn::mi::Handle::fromM(base.toM(), kDerived), nullptr);
  EXPECT_EQ(vn::mi::Handle::fromM(qvArray::scalar(1), kBase), nullptr);
  EXPECT_EQ(vn::mi::Handle::fromM(qvArray::objects(kBase, 1, 1), kBase), nullptr);

  // Element indexes count from 0: element 0 stays empty, element 1 gets the derived object, and
  // index 2 lies past the end and gives null instead of an error.
  qvArray pair = qvArray::objects(kBase, 1, 2);
  pair.setObject(1, derived.toM().objectRef(0));
  EXPECT_EQ(vn::mi::Handle::fromM(pair, kDerived, 1), &derived);
  EXPECT_EQ(vn::mi::Handle::fromM(pair, kDerived, 2), nullptr);
}

TEST(HandleLock, LockAndUnlock) {
  TestObject object(kBase);
  EXPECT_FALSE(object.isLocked());
  object.lock();
  EXPECT_TRUE(object.isLocked());
  object.unlock();
  EXPECT_FALSE(object.isLocked());
}

TEST(HandleClassLookup, AnUnregisteredClassRaises) {
  // The constructor accepts an unknown class name; only the lookup in getClass raises.
  TestObject object("Test.Handle.Nowhere");
  EXPECT_EQ(raisedId([&] { object.getClass(); }), "vantor:mi:UnknownClass");
}

}  // namespace
