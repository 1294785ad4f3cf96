// The data defaults as scripts see them: the three routes that write a default, the events,
// and the scripting classes "DataDefaults" and "DataReference".
#include <functional>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/DataDefaults.hpp"

namespace codemapping_cpp::testing {
namespace {

using namespace CodeSpecifications;

constexpr const char* kUpdated = "CppModelMappingDefaultsMappingEntityUpdated";

qvArray text(const char* value) { return qvArray::text(value); }

// Scripting methods take their object as the first argument, so self is put in front of the others
// here and callers pass only the rest.
void call(const qvArray& self, const char* method, std::vector<qvArray> arguments) {
  arguments.insert(arguments.begin(), self);
  (void)vn::mi::callMethod(method, arguments);
}

using vantor_test::raisedId;

class DataDefaultsScriptTest : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    useNewDefaults();
  }

  // Gives the mapping new defaults, as a script does, and listens to them.
  void useNewDefaults() {
    // The new object is assigned first and then read back, so script and defaults refer to what
    // the mapping hands out. The dirty mark, log and warnings are cleared last, because the checks
    // afterwards must see only what the test itself does.
    vn::mi::setProperty(mapping->toM(), "DefaultsMapping",
                        vn::mi::construct("Vantor.CppModelMapping.DataDefaults"));
    script = vn::mi::getProperty(mapping->toM(), "DefaultsMapping");
    defaults = &dynamic_cast<DataDefaults&>(script.objectAt(0));
    log = EventLog();
    log.listen(*defaults, kUpdated);
    model->setDirty(false);
    vn::clearWarnings();
  }

  // Collects the first argument of each warning, such as "inports", and fails the test for a
  // warning that is not the refusal of access None.
  std::vector<std::string> warningArgs() const {
    std::vector<std::string> args;
    for (const vn::Diagnostic& warning : vn::warnings()) {
      EXPECT_EQ(warning.front().id(), "tessaldictionary:mapping:CannotChangeIOAccessToNone");
      args.push_back(warning.front().args.at(0));
    }
    return args;
  }

  // This member hides the free function of the same name, so the forwarding call has to be fully
  // qualified.
  void call(const char* method, std::vector<qvArray> arguments) {
    codemapping_cpp::testing::call(script, method, std::move(arguments));
  }

  // Points into the object held by script and owns nothing. useNewDefaults replaces both together,
  // so a pointer kept from before that call must not be used after it.
  DataDefaults* defaults = nullptr;
  qvArray script;
  EventLog log;
};

// Writes the outports' access or visibility, by value text, through one route.
using Write = std::function<void(const qvArray& self, const char* value)>;
// One way of writing a default, with what is expected of it. refusesAccessNone tells whether None
// is turned down with a warning while the port is private; marksAndFires tells whether a write
// marks the model dirty and raises the event.
struct Route {
  const char* name;
  Write setAccess, setVisibility;
  bool refusesAccessNone;
  bool marksAndFires;
};

// The lambda copies only the pointer, not the characters, so name has to outlive it. The string
// literals passed in this file do.
Write property(const char* name) {
  return [name](const qvArray& self, const char* value) {
    vn::mi::setProperty(self, name, text(value));
  };
}

Write method(const char* name) {
  return [name](const qvArray& self, const char* value) {
    call(self, name, {text("Outports"), text(value)});
  };
}

// The key takes the place of a category. A root port key reaches inports as well as outports, but
// the route test looks only at the outports.
Write configKey(const char* key) {
  return [key](const qvArray& self, const char* value) {
    call(self, "setMappingByConfigsetKVP", {text(key), text(value)});
  };
}

TEST_F(DataDefaultsScriptTest, EachRouteAppliesItsOwnRules) {
  const Route routes[] = {
      {"property", property("GenerateExternalOutportsAccessMethods"),
       property("ExternalOutportsMemberVisibility"), false, false},
      {"method", method("setAccess"), method("setVisibility"), true, true},
      {"configuration key", configKey("GenerateExternalIOAccessMethods"),
       configKey("ExternalIOMemberVisibility"), true, true},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    // Each route starts from new defaults: private outports with inlined structure-based access, a
    // clean model and an empty log. Without this, the marks left by one route would count for the
    // next.
    useNewDefaults();

    // Access None while the outports are private.
    route.setAccess(script, "None");
    // A refused None leaves the starting value in place, whereas the property route stores None
    // next to private visibility.
    EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(),
              route.refusesAccessNone ? CppAccessMethods_InlinedStructureBasedMethod
                                      : CppAccessMethods_None);
    EXPECT_EQ(vn::warnings().empty(), !route.refusesAccessNone);

    // Private without access methods brings access methods, on every route.
    route.setVisibility(script, "public");
    // With public outports None is accepted by each route, so all three arrive at the same state.
    // Going back to private then has to lift the access from None to Method, not to the former
    // inlined structure-based value.
    route.setAccess(script, "None");
    EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(), CppAccessMethods_None);
    route.setVisibility(script, "private");
    EXPECT_EQ(defaults->getExternalOutportsMemberVisibility(), CppMemberVisibility_Private);
    EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(), CppAccessMethods_Method);

    // Covers all the writes of the route together. For the property route this means that none of
    // its four writes marked the model or raised an event.
    EXPECT_EQ(model->isDirty(), route.marksAndFires);
    EXPECT_EQ(log.entries.empty(), !route.marksAndFires);
  }
}

TEST_F(DataDefaultsScriptTest, ARootPortKeySetsInportsThenOutports) {
  // The Obex setters store None although new root ports are private. Had they refused it, the
  // access would still be the inlined structure-based one, and the checks for Method below would
  // fail.
  defaults->setGenerateExternalInportsAccessMethodsObex(CppAccessMethods_None);
  defaults->setGenerateExternalOutportsAccessMethodsObex(CppAccessMethods_None);
  defaults->setExternalInportsMemberVisibility(CppMemberVisibility_Public);
  defaults->setExternalOutportsMemberVisibility(CppMemberVisibility_Public);
  // Drops whatever the preparation may have logged, so the count of two belongs to the key alone.
  log.entries.clear();

  call("setMappingByConfigsetKVP", {text("ExternalIOMemberVisibility"), text("private")});
  EXPECT_EQ(defaults->getGenerateExternalInportsAccessMethods(), CppAccessMethods_Method);
  EXPECT_EQ(defaults->getGenerateExternalOutportsAccessMethods(), CppAccessMethods_Method);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].source, "Inports");
  EXPECT_EQ(log.entries[1].source, "Outports");

  // Access None for two private root ports: two warnings, nothing changed, still two events.
  log.entries.clear();
  // Each category is refused and announced on its own: the event tells that the operation ran, not
  // that a value changed.
  call("setMappingByConfigsetKVP", {text("GenerateExternalIOAccessMethods"), text("None")});
  EXPECT_EQ(warningArgs(), (std::vector<std::string>{"inports", "outports"}));
  EXPECT_EQ(defaults->getGenerateExternalInportsAccessMethods(), CppAccessMethods_Method);
  EXPECT_EQ(log.names(), (std::vector<std::string>{kUpdated, kUpdated}));
}

TEST_F(DataDefaultsScriptTest, CategoryKeysSetOnlyTheirCategory) {
  call("setMappingByConfigsetKVP",
       {text("GenerateParameterAccessMethods"), text("Inlined method")});
  // The property-kind route does not ask whether the column is configurable.
  ASSERT_FALSE(defaults->isConfigurable(Parameters, CppDataColumnKind_ClassMemoryType));
  call("setMappingByConfigsetKVP", {text("ParameterDataPropertyKind"), text("External pointer")});
  EXPECT_EQ(defaults->getGenerateParameterAccessMethods(), CppAccessMethods_InlinedMethod);
  EXPECT_EQ(defaults->getDataProperty(Parameters), CppDataPropertyKind_ExternalPointer);
  EXPECT_EQ(defaults->getGenerateInternalMemberAccessMethods(), CppAccessMethods_None);
  EXPECT_EQ(defaults->getDataProperty(Inports), CppDataPropertyKind_MemberValue);
  ASSERT_EQ(log.entries.size(), 2u);
  // The event carries the display text "Model parameters", not the category name "Parameters" that
  // scripts pass in.
  EXPECT_EQ(log.entries[1].source, "Model parameters");
}

TEST_F(DataDefaultsScriptTest, UnknownKeysAndBadValuesChangeNothing) {
  // The copy holds its own settings, so it serves as a snapshot to compare with after the failed
  // writes.
  const DataDefaults before(*defaults);
  // A key that no default belongs to is passed over without an error, unlike a bad value for a
  // known key.
  call("setMappingByConfigsetKVP", {text("SomeOtherParameter"), text("private")});
  EXPECT_EQ(
      raisedId([&] {
        // Value texts are matched with their case: "private" is accepted elsewhere, "Private" is
        // not.
        call("setMappingByConfigsetKVP", {text("ExternalIOMemberVisibility"), text("Private")});
      }),
      "vantor:mapping:UnknownConfigValue");
  // A lone high surrogate has no UTF-8 form, so the call fails while the text is converted, before
  // the value is looked up.
  EXPECT_EQ(raisedId([&] {
              call("setMappingByConfigsetKVP", {text("ExternalIOMemberVisibility"),
                                                qvArray::text(std::u16string(1, u'\xD800'))});
            }),
            "vantor:text:InvalidUTF16");
  EXPECT_EQ(raisedId([&] {
              call("setMappingByConfigsetKVP", {qvArray::scalar(1), text("None")});
            }),
            "vantor:qv:WrongType");
  for (std::int32_t type = 0; type < 5; ++type) {
    const auto category = static_cast<CppModelElementType>(type);
    EXPECT_EQ(defaults->getElementReference(category).getAccess(),
              before.getElementReference(category).getAccess());
    EXPECT_EQ(defaults->getElementReference(category).getVisibility(),
              before.getElementReference(category).getVisibility());
  }
  EXPECT_TRUE(log.entries.empty());
  EXPECT_FALSE(model->isDirty());
}

TEST_F(DataDefaultsScriptTest, PropertiesCarryEnumerationTexts) {
  EXPECT_EQ(vn::mi::getProperty(script, "ModelParameterArgumentsVisibility").toUtf8(), "None");
  EXPECT_EQ(vn::mi::getProperty(script, "GenerateExternalInportsAccessMethods").toUtf8(),
            "Inlined structure-based method");
  // The property setters are the rule setters: None for the arguments removes their access.
  vn::mi::setProperty(script, "ModelParameterArgumentsVisibility", text("private"));
  // Enumeration properties take numbers as well as texts; 3 is the inlined method. It gives the
  // arguments an access that the next line can take away.
  vn::mi::setProperty(script, "ModelParameterArgumentsAccessMethods", qvArray::scalar(3));
  vn::mi::setProperty(script, "ModelParameterArgumentsVisibility", text("None"));
  EXPECT_EQ(defaults->getGenerateModelParameterArgumentsAccessMethods(), CppAccessMethods_None);

  // Three kinds of bad input: a text in the wrong case, the number 6 just past the inlined
  // structure-based method at 5, and a logical, which is not taken as a number.
  for (const qvArray& bad : {text("Inlined Method"), qvArray::scalar(6), qvArray::logical(true)}) {
    EXPECT_EQ(raisedId([&] { vn::mi::setProperty(script, "GenerateParameterAccessMethods", bad); }),
              "vantor:mi:InvalidEnumValue");
  }
  EXPECT_EQ(defaults->getGenerateParameterAccessMethods(), CppAccessMethods_None);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(DataDefaultsScriptTest, MethodsReachTheCategoryOperations) {
  // New defaults have visibility None for the arguments, and an external pointer is refused in
  // that state, so they are made members first.
  vn::mi::setProperty(script, "ModelParameterArgumentsVisibility", text("public"));
  call("setExternalPointer", {text("ModelParameterArguments"), qvArray::logical(true)});
  EXPECT_EQ(vn::mi::callMethod("getDataProperty", {script, text("ModelParameterArguments")})
                .at(0)
                .toUtf8(),
            "External pointer");
  // The same operation with numbers: 2 selects the model parameter arguments and 0 counts as
  // false, which brings back the member value.
  call("setExternalPointer", {qvArray::scalar(2), qvArray::scalar(0)});
  EXPECT_EQ(defaults->getModelParameterArgumentsDataPropertyKind(),
            CppDataPropertyKind_MemberValue);
  EXPECT_EQ(vn::mi::callMethod("getPropNameFromType", {script, qvArray::scalar(3)}).at(0).toUtf8(),
            "Parameters");
  call("setPropertyKind", {text("InternalData"), text("External pointer")});
  EXPECT_EQ(defaults->getDataProperty(InternalData), CppDataPropertyKind_ExternalPointer);

  // Caught by hand rather than through raisedId, because the argument of the diagnostic matters
  // here: it names the refused category.
  try {
    call("setExternalPointer", {text("Parameters"), qvArray::logical(true)});
    FAIL() << "Parameters took an external pointer";
  } catch (const vn::IException& error) {
    EXPECT_EQ(error.diagnostic().front().args, std::vector<std::string>{"Parameters"});
  }
  EXPECT_EQ(raisedId([&] {
              call("setAccess", {text("Signals"), text("None")});
            }),
            "vantor:mi:InvalidEnumValue");
  // Two calls of setExternalPointer and one of setPropertyKind make three events. The property
  // write, the reads and the two failed calls add none.
  EXPECT_EQ(log.entries.size(), 3u);
}

TEST_F(DataDefaultsScriptTest, FreeStandingDefaultsFollowTheParentTheScriptGives) {
  const qvArray free = vn::mi::construct("Vantor.CppModelMapping.DataDefaults");
  auto& freeDefaults = dynamic_cast<DataDefaults&>(free.objectAt(0));
  EXPECT_TRUE(vn::mi::getProperty(free, "ParentMapping").isEmpty());
  EventLog freeLog;
  // Listens to the free object itself, since events are raised on the defaults and not on the
  // mapping they belong to.
  freeLog.listen(freeDefaults, kUpdated);
  vn::mi::callMethod("setAccess", {free, text("Parameters"), text("Method")});
  EXPECT_TRUE(freeLog.entries.empty());

  // The link alone is enough for notification: the mapping keeps its own defaults, yet edits of
  // this object now raise events and mark the mapping's model.
  vn::mi::setProperty(free, "ParentMapping", mapping->toM());
  EXPECT_EQ(&vn::mi::getProperty(free, "ParentMapping").objectAt(0), mapping);
  vn::mi::callMethod("setAccess", {free, text("Parameters"), text("Method")});
  EXPECT_EQ(freeLog.entries.size(), 1u);
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(free, "ParentMapping", text("demo")); }),
            "tessaldictionary:mapping:WrongObjectClass");

  // Once that mapping is gone the link reads empty: editing stays silent and safe.
  model->getMappingManager().destroyModelMapping("CppModelMapping");
  EXPECT_EQ(freeDefaults.getParentMapping(), nullptr);
  vn::mi::callMethod("setAccess", {free, text("Parameters"), text("None")});
  // Still the one event from the time with a parent; the write just above added none.
  EXPECT_EQ(freeLog.entries.size(), 1u);
  // An empty array is accepted as "no parent", while a text was refused above.
  vn::mi::setProperty(free, "ParentMapping", qvArray());
  EXPECT_EQ(freeDefaults.getDataProperty(Parameters), 0);
}

TEST_F(DataDefaultsScriptTest, DataReferenceStoresItsFieldsPlainly) {
  const qvArray reference = vn::mi::construct("Vantor.CppModelMapping.DataReference");
  EXPECT_EQ(vn::mi::getProperty(reference, "Access").toUtf8(), "None");
  EXPECT_EQ(vn::mi::getProperty(reference, "Visibility").toUtf8(), "public");
  EXPECT_EQ(vn::mi::getProperty(reference, "PropertyKind").toUtf8(), "Member value");
  vn::mi::setProperty(reference, "Visibility", text("private"));  // no rule: access stays None
  (void)vn::mi::callMethod("setAccess", {reference, text("Inlined method")});
  (void)vn::mi::callMethod("setPropertyKind", {reference, text("External pointer")});
  const auto& object = dynamic_cast<const DataReference&>(reference.objectAt(0));
  EXPECT_EQ(object.getVisibility(), CppMemberVisibility_Private);
  EXPECT_EQ(object.getAccess(), CppAccessMethods_InlinedMethod);
  EXPECT_EQ(object.getDataProperty(), CppDataPropertyKind_ExternalPointer);
  EXPECT_EQ(raisedId([&] {
              (void)vn::mi::callMethod("setVisibility", {reference, text("secret")});
            }),
            "vantor:mi:InvalidEnumValue");

  // A category's reference from the defaults is the one the defaults hold.
  vn::mi::setProperty(defaults->getDataReference(Parameters)->objectAt(0).toM(), "Access",
                      text("Method"));
  // The write went through the script object of the reference, and the defaults' own getter sees
  // it, so no copy lies in between.
  EXPECT_EQ(defaults->getGenerateParameterAccessMethods(), CppAccessMethods_Method);
}

}  // namespace
}  // namespace codemapping_cpp::testing
