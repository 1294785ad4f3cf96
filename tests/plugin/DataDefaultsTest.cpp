// The data defaults in C++: defaults, field rules, category operations and allowed values.
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "Fixture.hpp"
#include "mapping/DataDefaults.hpp"

namespace codemapping_cpp::testing {
namespace {

using namespace CodeSpecifications;
using Texts = std::vector<std::u16string>;

constexpr const char* kUpdated = "CppModelMappingDefaultsMappingEntityUpdated";

// The mapping's data defaults with a listener, on a model whose dirty mark starts clear.
class DataDefaultsTest : public MappingFixture {
 protected:
  // Here the defaults are the ones the mapping was created with. The dirty mark is cleared last,
  // so that building the fixture's model does not count as a change.
  void SetUp() override {
    MappingFixture::SetUp();
    defaults = mapping->getDataDefaults();
    log.listen(*defaults, kUpdated);
    model->setDirty(false);
  }

  // Gives one text for each item of each warning, made of its id, a space and its first argument,
  // so a single comparison checks the number, order and content of the warnings.
  std::vector<std::string> warningIds() const {
    std::vector<std::string> ids;
    for (const vn::Diagnostic& warning : vn::warnings())
      for (const vn::DiagnosticItem& item : warning.items())
        ids.push_back(item.id() + " " + item.args.at(0));
    return ids;
  }

  DataDefaults* defaults = nullptr;
  EventLog log;
};

// Plain numbers instead of enumerators keep the tables short. The defaulted comparison checks all
// three members, so EXPECT_EQ can compare a whole category at once.
struct Settings {
  std::int32_t access, visibility, propertyKind;
  bool operator==(const Settings&) const = default;
};

Settings settingsOf(const DataDefaults& defaults, CppModelElementType type) {
  const DataReference& reference = defaults.getElementReference(type);
  return {reference.getAccess(), reference.getVisibility(), reference.getDataProperty()};
}

TEST(DataDefaults, NewObjectHoldsTheDefaultsOfEveryCategory) {
  const DataDefaults defaults;
  // Rows follow the category numbers 0 to 4 and hold access, visibility and property kind. {5, 2,
  // 0} reads as inlined structure-based access, private, member value; {2, 3, 0} gives the
  // arguments access Method although their visibility is None.
  const Settings expected[] = {{5, 2, 0}, {5, 2, 0}, {2, 3, 0}, {0, 2, 0}, {0, 2, 0}};
  const char* names[] = {"Inports", "Outports", "ModelParameterArguments", "Parameters",
                         "InternalData"};
  for (std::int32_t type = 0; type < 5; ++type) {
    const auto category = static_cast<CppModelElementType>(type);
    EXPECT_EQ(settingsOf(defaults, category), expected[type]) << type;
    EXPECT_EQ(DataDefaults::getPropNameFromType(category), names[type]);
  }
  // Numbers on either side of the range 0 to 4 give an empty name instead of an error. The refusal
  // and event tests below rely on that for categories that do not exist.
  EXPECT_EQ(DataDefaults::getPropNameFromType(static_cast<CppModelElementType>(5)), "");
  EXPECT_EQ(DataDefaults::getPropNameFromType(static_cast<CppModelElementType>(-1)), "");
  EXPECT_EQ(defaults.getParentMapping(), nullptr);
  // The named accessors read the same fields.
  EXPECT_EQ(defaults.getGenerateExternalOutportsAccessMethods(), 5);
  EXPECT_EQ(defaults.getGenerateModelParameterArgumentsAccessMethods(), 2);
  EXPECT_EQ(defaults.getModelParameterArgumentsMemberVisibility(), 3);
  EXPECT_EQ(defaults.getInternalMemberVisibility(), 2);
  EXPECT_EQ(defaults.getModelParameterArgumentsDataPropertyKind(), 0);
}

TEST_F(DataDefaultsTest, CopyTakesTheFifteenSettingsButNotTheParent) {
  for (std::int32_t type = 0; type < 5; ++type) {
    // Writes straight into the references, past the rules that tie access to visibility, so the
    // values arrive as given. Category 3 gets access 3, visibility 3 and kind 1; category 4 gets
    // 4, 0 and 0. Neighbours differ, so a mix-up between them would show.
    DataReference& reference =
        defaults->getElementReferenceMutable(static_cast<CppModelElementType>(type));
    reference.setAccess(static_cast<CppAccessMethods>(type));
    reference.setVisibility(static_cast<CppMemberVisibility>(type % 4));
    reference.setDataProperty(static_cast<CppDataPropertyKind>(type % 2));
  }
  const DataDefaults copy(*defaults);
  EXPECT_EQ(defaults->getParentMapping(), mapping);
  EXPECT_EQ(copy.getParentMapping(), nullptr);
  for (std::int32_t type = 0; type < 5; ++type) {
    const auto category = static_cast<CppModelElementType>(type);
    EXPECT_EQ(settingsOf(copy, category), settingsOf(*defaults, category)) << type;
    // Equal values are not enough: a copy that shared its references would change along with the
    // original.
    EXPECT_NE(&copy.getElementReference(category), &defaults->getElementReference(category));
  }
}

TEST_F(DataDefaultsTest, VisibilityRulesAdjustTheAccess) {
  // The numbers are the access stored beforehand, the visibility then set, and the access expected
  // after it. {Inports, 0, 2, 2} means that None becomes Method when the inports turn private.
  struct Case {
    CppModelElementType type;
    std::int32_t accessBefore, visibility, accessAfter;
  };
  const Case cases[] = {
      {Inports, 0, 2, 2},  // private root ports need access methods
      {Outports, 0, 2, 2},
      {Inports, 0, 0, 0},                  // public ones do not
      {Outports, 3, 2, 3},                 // existing access methods stay
      {ModelParameterArguments, 3, 3, 0},  // arguments that are no members lose their access
      {ModelParameterArguments, 3, 2, 3},
      {Parameters, 0, 2, 0},  // no rule for the other categories
      {InternalData, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " visibility " << c.visibility);
    DataReference& reference = defaults->getElementReferenceMutable(c.type);
    // The starting state is written on the reference, where no rule applies. Only the visibility
    // under test goes through the defaults, so a change of access can come from nothing but the
    // rule.
    reference.setVisibility(CppMemberVisibility_Public);
    reference.setAccess(static_cast<CppAccessMethods>(c.accessBefore));
    defaults->setVisibility(c.type, static_cast<CppMemberVisibility>(c.visibility));
    EXPECT_EQ(reference.getVisibility(), c.visibility);
    EXPECT_EQ(reference.getAccess(), c.accessAfter);
  }
}

TEST_F(DataDefaultsTest, AccessNoneIsRefusedForPrivateRootPortsWithAWarning) {
  // New root ports are private, so both writes are refused and the access stays at 5. One goes
  // through the category operation and the other through the field setter, to show that the two
  // share the rule but not the notification.
  defaults->setAccess(Outports, CppAccessMethods_None);
  defaults->setGenerateExternalInportsAccessMethods(CppAccessMethods_None);
  EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(), 5);
  EXPECT_EQ(defaults->getGenerateExternalInportsAccessMethods(), 5);
  EXPECT_EQ(warningIds(), (std::vector<std::string>{
                              "tessaldictionary:mapping:CannotChangeIOAccessToNone outports",
                              "tessaldictionary:mapping:CannotChangeIOAccessToNone inports"}));
  // The category operation still tells listeners; the field setter does not.
  EXPECT_EQ(log.names(), std::vector<std::string>{kUpdated});
  // The model counts as changed even though the value was refused, because the category operation
  // marks it either way.
  EXPECT_TRUE(model->isDirty());

  vn::clearWarnings();
  // Once the outports are public the same request goes through. The earlier warnings were cleared,
  // so an empty list proves that this attempt raised none.
  defaults->setVisibility(Outports, CppMemberVisibility_Public);
  defaults->setAccess(Outports, CppAccessMethods_None);
  EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(), 0);
  EXPECT_TRUE(vn::warnings().empty());
}

TEST_F(DataDefaultsTest, CategoryOperationsMarkTheModelAndNameTheCategory) {
  defaults->setAccess(Parameters, CppAccessMethods_InlinedMethod);
  defaults->setVisibility(InternalData, CppMemberVisibility_Public);
  // Has to come before the external pointer below, which is refused as long as the arguments have
  // visibility None.
  defaults->setVisibility(ModelParameterArguments, CppMemberVisibility_Private);
  defaults->setExternalPointer(ModelParameterArguments, true);
  defaults->setPropertyKind(Parameters, CppDataPropertyKind_ExternalPointer);
  // A category that does not exist sets nothing but is still announced.
  defaults->setAccess(static_cast<CppModelElementType>(5), CppAccessMethods_Method);

  EXPECT_TRUE(model->isDirty());
  // The sources are kept in call order. Six operations give six entries, and the last is empty
  // because category 5 has no display text.
  std::vector<std::string> sources;
  for (const EventLog::Entry& entry : log.entries) {
    EXPECT_EQ(entry.name, kUpdated);
    sources.push_back(entry.source);
  }
  EXPECT_EQ(sources, (std::vector<std::string>{
                         "Model parameters", "Internal data", "Model parameter arguments",
                         "Model parameter arguments", "Model parameters", ""}));
  EXPECT_EQ(defaults->getGenerateParameterAccessMethods(), 3);
  EXPECT_EQ(defaults->getInternalMemberVisibility(), 0);
  EXPECT_EQ(defaults->getModelParameterArgumentsMemberVisibility(), 2);
  EXPECT_EQ(defaults->getModelParameterArgumentsDataPropertyKind(), 1);
  EXPECT_EQ(defaults->getDataProperty(Parameters), 1);
}

TEST_F(DataDefaultsTest, WithoutParentOrManagerNothingIsNotified) {
  // Two ways to be cut off from a model: no parent mapping at all, and a parent that itself
  // belongs to no model. In both cases the values must still be stored.
  DataDefaults freeStanding;
  CppModelMapping detached;  // a mapping no model holds
  DataDefaults* detachedDefaults = detached.getDataDefaults();
  EventLog freeLog, detachedLog;
  freeLog.listen(freeStanding, kUpdated);
  detachedLog.listen(*detachedDefaults, kUpdated);
  // Makes sure that the second case really has a parent; otherwise both targets would test the
  // same thing.
  ASSERT_EQ(detachedDefaults->getParentMapping(), &detached);

  for (DataDefaults* target : {&freeStanding, detachedDefaults}) {
    target->setAccess(Parameters, CppAccessMethods_Method);
    target->setVisibility(Inports, CppMemberVisibility_Public);
    target->setPropertyKind(Parameters, CppDataPropertyKind_ExternalPointer);
    EXPECT_EQ(target->getGenerateParameterAccessMethods(), 2);
    EXPECT_EQ(target->getDataProperty(Parameters), 1);
  }
  EXPECT_TRUE(freeLog.entries.empty());
  EXPECT_TRUE(detachedLog.entries.empty());
  // The fixture's model is a bystander here, and edits of unrelated defaults must not mark it.
  EXPECT_FALSE(model->isDirty());
}

TEST_F(DataDefaultsTest, ConfigurableColumns) {
  struct Case {
    // Kept as numbers so that the table can also hold categories and columns that do not exist,
    // such as type 7 or column -1.
    std::int32_t type, column;
    bool whenArgumentsAreMembers, whenArgumentsAreNone;
  };
  // Column 0 is open for types 0 to 4, column 1 even for type 7, and column 2 for type 2 but not
  // for types 0 and 3. Columns 3 and -1 are closed. The last two values differ only for type 2 in
  // columns 0 and 2, which close when the arguments have visibility None.
  const Case cases[] = {
      {0, 0, true, true},   {1, 0, true, true},    {2, 0, true, false}, {3, 0, true, true},
      {4, 0, true, true},   {5, 0, false, false},  {0, 1, true, true},  {2, 1, true, true},
      {7, 1, true, true},   {0, 2, false, false},  {2, 2, true, false}, {3, 2, false, false},
      {2, 3, false, false}, {2, -1, false, false},
  };
  for (const bool argumentsAreNone : {false, true}) {
    // The field setter changes the visibility without an announcement, and each pass sets it anew,
    // so the order of the passes does not matter.
    defaults->setModelParameterArgumentsMemberVisibility(
        argumentsAreNone ? CppMemberVisibility_None : CppMemberVisibility_Private);
    for (const Case& c : cases) {
      EXPECT_EQ(defaults->isConfigurable(static_cast<CppModelElementType>(c.type),
                                         static_cast<CppDataColumnKind>(c.column)),
                argumentsAreNone ? c.whenArgumentsAreNone : c.whenArgumentsAreMembers)
          << "type " << c.type << " column " << c.column << " arguments none " << argumentsAreNone;
    }
  }
}

TEST_F(DataDefaultsTest, ExternalPointerOnlyWhereTheClassMemoryTypeIsConfigurable) {
  defaults->setModelParameterArgumentsMemberVisibility(CppMemberVisibility_Private);
  defaults->setExternalPointer(ModelParameterArguments, true);
  EXPECT_EQ(defaults->getModelParameterArgumentsDataPropertyKind(), 1);
  // This one entry comes from the accepted call. The count is compared again at the end to show
  // that the refused calls announced nothing.
  ASSERT_EQ(log.entries.size(), 1u);

  struct Refusal {
    std::int32_t type;
    const char* argument;
  };
  defaults->setModelParameterArgumentsMemberVisibility(CppMemberVisibility_None);
  // The first entry is the category that was accepted a moment ago, now refused only because its
  // visibility changed. Type 7 has no name, so its diagnostic carries an empty argument.
  for (const Refusal& refusal : {Refusal{2, "ModelParameterArguments"}, Refusal{3, "Parameters"},
                                 Refusal{0, "Inports"}, Refusal{7, ""}}) {
    const auto type = static_cast<CppModelElementType>(refusal.type);
    try {
      // Even taking the pointer away is refused, so the check depends on the category and not on
      // the value passed.
      defaults->setExternalPointer(type, false);
      ADD_FAILURE() << "accepted for " << refusal.type;
    } catch (const vn::IException& error) {
      const vn::DiagnosticItem& item = error.diagnostic().front();
      EXPECT_EQ(item.id(), "tessaldictionary:mapping:CannotConfigureClassMemoryType");
      EXPECT_EQ(item.args, std::vector<std::string>{refusal.argument});
    }
  }
  // The kind stays at external pointer: neither the change to visibility None nor the refused
  // calls reset it.
  EXPECT_EQ(defaults->getModelParameterArgumentsDataPropertyKind(), 1);
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(DataDefaultsTest, OtherValuesSelectTheInportsReference) {
  const auto outside = static_cast<CppModelElementType>(9);
  EXPECT_EQ(&defaults->getElementReference(outside), &defaults->getElementReference(Inports));
  EXPECT_EQ(&defaults->getElementReferenceMutable(static_cast<CppModelElementType>(-1)),
            &defaults->getElementReference(Inports));
  // The write for category 9 lands on the inports, since unknown numbers select their reference.
  // setAccess differs: for an unknown category it sets nothing.
  defaults->setPropertyKind(outside, CppDataPropertyKind_ExternalPointer);
  EXPECT_EQ(defaults->getDataProperty(Inports), 1);
  EXPECT_EQ(defaults->getDataProperty(outside), 1);
  EXPECT_EQ(defaults->getDataProperty(Outports), 0);

  const SharedQv value = defaults->getDataReference(Outports);
  EXPECT_EQ(value->objectClass(), "Vantor.CppModelMapping.DataReference");
  // The shared value wraps the very object the defaults hold, so a write through it changes the
  // defaults.
  EXPECT_EQ(&value->objectAt(0), &defaults->getElementReference(Outports));
}

TEST_F(DataDefaultsTest, AllowedValuesInTheirOrder) {
  const Texts allAccess = {u"None", u"Method", u"Inlined method", u"Structure-based method",
                           u"Inlined structure-based method"};
  // Drops the first entry, None, which private root ports may not have. Both inports and outports
  // start out private.
  const Texts methodsOnly(allAccess.begin() + 1, allAccess.end());
  const Texts plainAccess = {u"None", u"Method", u"Inlined method"};
  EXPECT_EQ(defaults->getAllowedAccessKinds(Inports), methodsOnly);
  // Arguments with visibility None are no members, so None is the only access left to offer,
  // although the stored default is Method.
  EXPECT_EQ(defaults->getAllowedAccessKinds(ModelParameterArguments), Texts{u"None"});
  EXPECT_EQ(defaults->getAllowedAccessKinds(Parameters), plainAccess);
  EXPECT_EQ(defaults->getAllowedAccessKinds(InternalData), plainAccess);
  EXPECT_EQ(defaults->getAllowedAccessKinds(static_cast<CppModelElementType>(5)), Texts{});
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(Outports), (Texts{u"public", u"private"}));
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(ModelParameterArguments),
            (Texts{u"private", u"None"}));
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(static_cast<CppModelElementType>(5)), Texts{});
  // This list does not depend on the current values: it offers protected although the arguments
  // have visibility None. That value itself is offered for the arguments alone, and type 7 is
  // treated like an ordinary category.
  EXPECT_EQ(defaults->getAllowedVisibilityKindsForMAPI(ModelParameterArguments),
            (Texts{u"public", u"protected", u"private", u"None"}));
  for (const std::int32_t type : {0, 3, 4, 7})
    EXPECT_EQ(defaults->getAllowedVisibilityKindsForMAPI(static_cast<CppModelElementType>(type)),
              (Texts{u"public", u"protected", u"private"}));

  // These changes alter the lists: public outports gain None, protected appears for the
  // parameters, and private arguments get the plain access kinds. Inports and internal data are
  // left untouched, so they show that one category does not affect another.
  defaults->setVisibility(Outports, CppMemberVisibility_Public);
  defaults->setVisibility(Parameters, CppMemberVisibility_Protected);
  defaults->setVisibility(ModelParameterArguments, CppMemberVisibility_Private);
  EXPECT_EQ(defaults->getAllowedAccessKinds(Outports), allAccess);
  EXPECT_EQ(defaults->getAllowedAccessKinds(Inports), methodsOnly);
  EXPECT_EQ(defaults->getAllowedAccessKinds(ModelParameterArguments), plainAccess);
  // Protected is offered only while it is the category's value.
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(Parameters),
            (Texts{u"public", u"protected", u"private"}));
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(InternalData), (Texts{u"public", u"private"}));
  EXPECT_EQ(defaults->getAllowedVisibilityKinds(ModelParameterArguments),
            (Texts{u"private", u"None"}));
}

}  // namespace
}  // namespace codemapping_cpp::testing
