// The model mapping's data defaults and class reference: ownership, links and replacement.
#include <functional>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/DataDefaults.hpp"

namespace codemapping_cpp::testing {
namespace {

using ModelMappingChildrenTest = MappingFixture;

// The two children, which the model mapping holds alike.
struct Child {
  // Script property through which the child is read and replaced. The tests also print it as the
  // trace that tells which child failed.
  const char* property;
  const char* className;
  // Gives the child the mapping holds now. For the data defaults this is not a pure read: handing
  // them out also links them to their mapping.
  std::function<vn::mi::Handle*(CppModelMapping&)> current;
  // Reads the parent link from the object itself, without asking a mapping for it. The cast to a
  // reference throws if the object has another class.
  std::function<CppModelMapping*(vn::mi::Handle&)> parentOf;
};

// Most tests below loop over this table, so a rule shared by both children is written once.
// Differences between the two, such as when they are linked, are tested by name.
const Child kChildren[] = {
    {"DefaultsMapping", "Vantor.CppModelMapping.DataDefaults",
     [](CppModelMapping& m) -> vn::mi::Handle* { return m.getDataDefaults(); },
     [](vn::mi::Handle& h) { return dynamic_cast<DataDefaults&>(h).getParentMapping(); }},
    {"CppClassReference", "Vantor.CppModelMapping.CppClassReference",
     [](CppModelMapping& m) -> vn::mi::Handle* { return m.getCppClassReference(); },
     [](vn::mi::Handle& h) { return dynamic_cast<CppClassReference&>(h).getParentMapping(); }},
};

using vantor_test::raisedId;

TEST_F(ModelMappingChildrenTest, ANewMappingHoldsLinkedChildren) {
  for (const Child& child : kChildren) {
    SCOPED_TRACE(child.property);
    vn::mi::Handle* object = child.current(*mapping);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(child.parentOf(*object), mapping);
    const qvArray value = vn::mi::getProperty(mapping->toM(), child.property);
    EXPECT_EQ(value.objectClass(), child.className);
    // The property hands out the held object itself. A copy would make script edits miss the
    // mapping.
    EXPECT_EQ(&value.objectAt(0), object);
  }
  EXPECT_EQ(&mapping->getDataDefault().objectAt(0), mapping->getDataDefaults());
  EXPECT_EQ(&mapping->getOBEXCppClassReference().objectAt(0), mapping->getCppClassReference());
}

// The copy constructor doesn't carry the children's values over: the class name comes back empty
// and the access method reads None, although both were set on the source.
TEST_F(ModelMappingChildrenTest, ACopyHasFreshChildrenLinkedLater) {
  mapping->getCppClassReference()->setClassname(u"Controller");
  mapping->getDataDefaults()->setAccess(CodeSpecifications::Parameters,
                                        CodeSpecifications::CppAccessMethods_Method);
  CppModelMapping copy(*mapping);
  EXPECT_NE(copy.getCppClassReference(), mapping->getCppClassReference());
  EXPECT_TRUE(copy.getCppClassReference()->getClassname().empty());
  // This has to be checked before postLoadFromMDLFile, which sets the link.
  EXPECT_EQ(copy.getCppClassReference()->getParentMapping(), nullptr);

  DataDefaults* defaults = copy.getDataDefaults();  // handing them out links them
  EXPECT_NE(defaults, mapping->getDataDefaults());
  EXPECT_EQ(defaults->getParentMapping(), &copy);
  EXPECT_EQ(defaults->getGenerateParameterAccessMethods(),
            CodeSpecifications::CppAccessMethods_None);

  copy.postLoadFromMDLFile();
  EXPECT_EQ(copy.getCppClassReference()->getParentMapping(), &copy);
}

TEST_F(ModelMappingChildrenTest, SettingAChildTakesTheScriptObjectOver) {
  for (const Child& child : kChildren) {
    SCOPED_TRACE(child.property);
    const qvArray old = child.current(*mapping)->toM();
    const qvArray given = vn::mi::construct(child.className);
    vn::mi::Handle& object = given.objectAt(0);
    EventLog log;
    log.listen(*mapping, "DeploymentTypeUpdated");

    vn::mi::setProperty(mapping->toM(), child.property, given);

    EXPECT_EQ(child.current(*mapping), &object);
    EXPECT_EQ(child.parentOf(object), mapping);
    EXPECT_EQ(object.owner(), vn::mi::Owner::Cpp);
    EXPECT_TRUE(old.objectRef(0).isDeleted());
    // Setting the current object again keeps it.
    vn::mi::setProperty(mapping->toM(), child.property, given);
    EXPECT_FALSE(given.objectRef(0).isDeleted());
    EXPECT_TRUE(log.entries.empty());
  }
}

TEST_F(ModelMappingChildrenTest, ValuesOfAnotherClassNeverReplaceAChild) {
  const qvArray reference = vn::mi::construct("Vantor.CppModelMapping.DataReference");
  // Right class, wrong count: a 1 by 2 array is refused, since a mapping holds exactly one object
  // of each sort.
  const qvArray two = qvArray::objects("Vantor.CppModelMapping.DataDefaults", 1, 2);
  const qvArray badValues[] = {qvArray(), qvArray::text("DataDefaults"), reference, two,
                               mapping->toM()};
  for (const Child& child : kChildren) {
    SCOPED_TRACE(child.property);
    vn::mi::Handle* before = child.current(*mapping);
    // Each refusal must come before the current child is touched, so the same pointer is expected
    // after each bad value.
    for (const qvArray& bad : badValues) {
      EXPECT_EQ(raisedId([&] { vn::mi::setProperty(mapping->toM(), child.property, bad); }),
                "tessaldictionary:mapping:WrongObjectClass");
      EXPECT_EQ(child.current(*mapping), before);
    }
  }
  // The diagnostic names the class wanted and what was given.
  try {
    mapping->setCppClassReference(reference);
    // Without this line the test would pass silently if no exception were raised.
    ADD_FAILURE() << "a data reference became the class reference";
  } catch (const vn::IException& error) {
    EXPECT_EQ(error.diagnostic().front().args,
              (std::vector<std::string>{"Vantor.CppModelMapping.CppClassReference", "1", "1",
                                        "Vantor.CppModelMapping.DataReference"}));
  }
}

TEST_F(ModelMappingChildrenTest, AChildOfAnotherMappingIsNotShared) {
  VNRootBD otherModel(u"other");
  // The cast to a reference throws at once if the manager made a mapping of another class.
  auto& other = dynamic_cast<CppModelMapping&>(
      otherModel.getMappingManager().createModelMapping(CppModelMapping::getKey()));
  for (const Child& child : kChildren) {
    SCOPED_TRACE(child.property);
    vn::mi::Handle* before = child.current(*mapping);
    // This object already has an owner in C++. Taking it over would leave two mappings deleting
    // the same child, so it is refused, and the other mapping's child stays alive.
    const qvArray foreign = child.current(other)->toM();
    EXPECT_EQ(raisedId([&] { vn::mi::setProperty(mapping->toM(), child.property, foreign); }),
              "tessaldictionary:mapping:ObjectHeldElsewhere");
    EXPECT_EQ(child.current(*mapping), before);
    EXPECT_FALSE(foreign.objectRef(0).isDeleted());
  }
}

TEST_F(ModelMappingChildrenTest, ChildrenGoWithTheMapping) {
  const qvArray defaults = mapping->getDataDefault();
  const qvArray reference = mapping->getOBEXCppClassReference();
  // An object one level deeper, held by the data defaults, shows that deletion passes down through
  // the children.
  const qvArray dataReference =
      *mapping->getDataDefaults()->getDataReference(CodeSpecifications::Outports);
  // From here on the fixture's mapping pointer refers to a destroyed object, so the checks use
  // only the values fetched above.
  model->getMappingManager().destroyModelMapping("CppModelMapping");
  for (const qvArray* value : {&defaults, &reference, &dataReference})
    EXPECT_TRUE(value->objectRef(0).isDeleted());
  // A script that still holds such a value gets an error on access and doesn't reach freed memory.
  EXPECT_EQ(raisedId([&] { (void)vn::mi::getProperty(reference, "ClassName"); }),
            "vantor:mi:InvalidObject");
}

}  // namespace
}  // namespace codemapping_cpp::testing
