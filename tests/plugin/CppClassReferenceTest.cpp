// The class reference: names as given, compare-first setters, copying and its scripting class.
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "Fixture.hpp"
#include "mapping/CppClassReference.hpp"

namespace codemapping_cpp::testing {
namespace {

// Drives the class reference through its scripting properties and its C++ setters and watches two
// effects: the update event, recorded in an event log, and the model's dirty flag. A value equal
// to the stored one causes neither; a new one fires the event and, when the reference has a parent
// mapping, marks the model. Log and flag both keep what earlier steps did, so the tests clear them
// before a step whose effect they measure.
constexpr const char* kUpdated = "CppClassReferenceUpdated";

class CppClassReferenceTest : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    reference = mapping->getCppClassReference();
    log.listen(*reference, kUpdated);
    // Whatever the set-up marked is cleared, so a dirty model later on is the test's own doing.
    model->setDirty(false);
  }

  CppClassReference* reference = nullptr;
  EventLog log;
};

// Each name is set and read through its scripting property.
struct NameField {
  const char* name;
  void set(const CppClassReference& object, const char16_t* value) const {
    vn::mi::setProperty(object.toM(), name, qvArray::text(std::u16string(value)));
  }
  std::u16string get(const CppClassReference& object) const {
    return vn::mi::getProperty(object.toM(), name).toUtf16();
  }
};

const NameField kFields[] = {{"ClassName"}, {"ClassNamespace"}};

TEST_F(CppClassReferenceTest, OnlyANewValueMarksTheModelAndFires) {
  for (const NameField& field : kFields) {
    SCOPED_TRACE(field.name);
    // The pass for the previous name left two events and a dirty model behind.
    log.entries.clear();
    model->setDirty(false);

    field.set(*reference, u"");  // the current value
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(model->isDirty());

    field.set(*reference, u"Controller");
    EXPECT_EQ(log.names(), std::vector<std::string>{kUpdated});
    EXPECT_TRUE(model->isDirty());

    model->setDirty(false);
    field.set(*reference, u"Controller");
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_FALSE(model->isDirty());

    // Names differing only in case are different names.
    field.set(*reference, u"controller");
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(field.get(*reference), u"controller");
  }
  // The C++ setters are the ones the properties call.
  reference->setClassname(u"Plant");
  reference->setClassNamespace(u"plant");
  // Two events remain from the last pass, and each setter replaces "controller" by a new value: 2
  // + 2.
  EXPECT_EQ(log.entries.size(), 4u);
  EXPECT_EQ(reference->getClassname(), u"Plant");
}

TEST_F(CppClassReferenceTest, NamesAreStoredAsGiven) {
  // Setting a name applies no C++ rules: a malformed name, a keyword and a non-ASCII text come
  // back unchanged, as does the empty one.
  const std::u16string names[] = {u"", u"1 not an identifier", u"class", u"a::b::c",
                                  u"Kl\u00e4sse"};
  for (const std::u16string& name : names) {
    vn::mi::setProperty(reference->toM(), "ClassNamespace", qvArray::text(name));
    EXPECT_EQ(reference->getClassNamespace(), name);
    EXPECT_EQ(vn::mi::getProperty(reference->toM(), "ClassNamespace").toUtf16(), name);
  }
  EXPECT_TRUE(model->isDirty());
}

TEST_F(CppClassReferenceTest, WithoutParentItFiresAndMarksNothing) {
  const qvArray free = vn::mi::construct("Vantor.CppModelMapping.CppClassReference");
  auto& object = dynamic_cast<CppClassReference&>(free.objectAt(0));
  EventLog freeLog;
  freeLog.listen(object, kUpdated);
  EXPECT_EQ(object.getParentMapping(), nullptr);
  EXPECT_TRUE(vn::mi::getProperty(free, "ParentMapping").isEmpty());

  vn::mi::setProperty(free, "ClassNamespace", qvArray::text("ns"));
  EXPECT_EQ(freeLog.names(), std::vector<std::string>{kUpdated});
  EXPECT_FALSE(model->isDirty());

  vn::mi::setProperty(free, "ParentMapping", mapping->toM());
  vn::mi::setProperty(free, "ClassName", qvArray::text("Controller"));
  EXPECT_TRUE(model->isDirty());
  // One event for each of the two names; assigning the parent adds none.
  EXPECT_EQ(freeLog.entries.size(), 2u);
}

TEST_F(CppClassReferenceTest, CopiesTakeTheNamesAndKeepTheirOwnParent) {
  reference->setClassname(u"Controller");
  reference->setClassNamespace(u"plant");
  log.entries.clear();
  model->setDirty(false);

  const CppClassReference copy(*reference);
  EXPECT_EQ(copy.getClassname(), u"Controller");
  EXPECT_EQ(copy.getClassNamespace(), u"plant");
  EXPECT_EQ(copy.getParentMapping(), nullptr);

  // This object has no parent and differs from the reference in both names, so the assignments
  // below show the names moving while each target keeps the parent it had.
  CppClassReference other(u"Other", u"");
  EventLog otherLog;
  otherLog.listen(other, kUpdated);
  *reference = other;
  EXPECT_EQ(reference->getClassname(), u"Other");
  EXPECT_EQ(reference->getClassNamespace(), u"");
  EXPECT_EQ(reference->getParentMapping(), mapping);
  other = copy;
  EXPECT_EQ(other.getClassname(), u"Controller");
  EXPECT_EQ(other.getParentMapping(), nullptr);

  // Copying goes past the compare-and-fire path of the setters: new names arrive without an event
  // and without marking the model.
  EXPECT_TRUE(log.entries.empty());
  EXPECT_TRUE(otherLog.entries.empty());
  EXPECT_FALSE(model->isDirty());
}

TEST_F(CppClassReferenceTest, ScriptValuesOfTheWrongKindChangeNothing) {
  reference->setClassname(u"Controller");
  log.entries.clear();
  // A number and a text vector of two elements: the refusal has to come before anything is stored
  // or fired.
  for (const qvArray& bad : {qvArray::scalar(1), qvArray::textVector({u"a", u"b"})}) {
    EXPECT_THROW(vn::mi::setProperty(reference->toM(), "ClassName", bad), vn::IException);
  }
  EXPECT_EQ(reference->getClassname(), u"Controller");
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
