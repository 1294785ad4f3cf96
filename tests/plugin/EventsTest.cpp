/*
 * Checks how a mapping announces changes along two paths: listeners attached to the mapping
 * object, and a change signal whose slots are told the mapping, the event and a source text.
 * Listeners run first and the signal follows, provided the mapping still exists. Failures are
 * treated by path: the short form of fireEvent swallows them, the long form raises on an
 * undeclared event, and a throwing slot turns into a warning. Connecting to the signal names no
 * mapping, so a connection left open would go on hearing other mappings, and the tests close
 * theirs.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <vantor/text.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/Events.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

using EventsTest = MappingFixture;

TEST_F(EventsTest, LongFormCarriesEventNameAndSource) {
  // Filled by the listener and checked after the firing, because checks inside the listener alone
  // would pass if it did not run.
  std::string eventName, source, dataClass;
  vn::mi::addListener(
      *mapping, "EPFMappingEntityAdded",
      [&](vn::mi::Handle& object, const std::string&, const obex::COSEventData& data) {
        EXPECT_EQ(&object, mapping);
        const qvArray user = data.getUserData();
        ASSERT_EQ(user.fieldNames(), (std::vector<std::string>{"EventName", "Source"}));
        eventName = user.field("EventName").toUtf8();
        source = user.field("Source").toUtf8();
        dataClass = data.className();
      });
  MappingUtils::fireEvent(mapping, CppModelMapping::EPFMappingEntityAddedMsg, u"Initialize", true,
                          nullptr);
  EXPECT_EQ(eventName, "EPFMappingEntityAdded");
  EXPECT_EQ(source, "Initialize");
  EXPECT_EQ(dataClass, "tessal.dictionary.MappingEventData");
}

TEST_F(EventsTest, ShortFormGivesPlainEventData) {
  EventLog log;
  log.listen(*mapping, "CppModelMappingSynced");
  MappingUtils::fireEvent(mapping, "CppModelMappingSynced");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].source, "");
}

TEST_F(EventsTest, ShortFormListenerErrorsNeverReachTheCaller) {
  int laterListenerRuns = 0;
  // Registered ahead of the counting listener, to show that one failure does not stop the other.
  vn::mi::addListener(*mapping, "CppModelMappingSynced",
                      [](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        throw std::runtime_error("listener failed");
                      });
  vn::mi::addListener(
      *mapping, "CppModelMappingSynced",
      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) { ++laterListenerRuns; });
  EXPECT_NO_THROW(MappingUtils::fireEvent(mapping, "CppModelMappingSynced"));
  EXPECT_EQ(laterListenerRuns, 1);
  // Even an event the class does not declare fails quietly in the short form (outside the
  // strict checks of the test runs).
  const vn::mi::ScopedStrictEventChecks lenient(nullptr);
  EXPECT_NO_THROW(MappingUtils::fireEvent(mapping, "NoSuchEvent"));
}

// Logs what the change signal tells, as "<event> '<source text>'".
struct ChangeLog {
  explicit ChangeLog(const CppModelMapping* expected) : expected(expected) {}
  // The slot keeps a pointer to this log, so the log has to outlive the connection; the tests
  // declare the log first, and the connection is then closed before it goes.
  events::CppModelMappingSignal::slot_type slot() {
    return [this](const CppModelMapping* mapping, const std::string& event,
                  const std::u16string& text) {
      EXPECT_EQ(mapping, expected);
      entries.push_back(event + " '" + vn::utf16ToUtf8(text) + "'");
    };
  }
  const CppModelMapping* expected;
  std::vector<std::string> entries;
};

TEST_F(EventsTest, ChangeSignalConnectsAndDisconnects) {
  ChangeLog kept(mapping), dropped(mapping);
  // A scoped connection closes itself at the end of the test, while the plain one stays open until
  // disconnect() is called.
  boost::signals2::scoped_connection keptConnection =
      events::connectCppModelMappingEvent(kept.slot());
  boost::signals2::connection droppedConnection =
      events::connectCppModelMappingEvent(dropped.slot());
  EXPECT_TRUE(droppedConnection.connected());
  droppedConnection.disconnect();
  EXPECT_FALSE(droppedConnection.connected());
  // Writes into the same list as the slot, which makes the order visible: the mapping's listener
  // comes before the change signal.
  vn::mi::addListener(*mapping, CppModelMapping::DeploymentTypeUpdatedMsg,
                      [&](vn::mi::Handle&, const std::string& event, const obex::COSEventData&) {
                        kept.entries.push_back("listener of " + event);
                      });

  mapping->setDeploymentTypeFromString("Component");     // the plain form
  mapping->addVantorFunctionMapping(u"limit", nullptr);  // the form with a source text
  EXPECT_EQ(kept.entries, (std::vector<std::string>{"listener of DeploymentTypeUpdated",
                                                    "DeploymentTypeUpdated ''",
                                                    "EPFMappingEntityAdded 'limit'"}));
  EXPECT_TRUE(dropped.entries.empty());

  keptConnection.disconnect();
  mapping->setDeploymentTypeFromString("Subcomponent");
  EXPECT_EQ(kept.entries.size(), 4u);  // only the listener heard it
}

TEST_F(EventsTest, PeriodicAnnouncementsThatOnlyTheChangeSignalHearsReachIt) {
  ChangeLog log(mapping);
  const boost::signals2::scoped_connection connection =
      events::connectCppModelMappingEvent(log.slot());
  const std::int32_t tids[] = {0, 3};
  // With both flags false, a task gets an Output and an Update announcement, so two tasks make
  // four, in task order. No listener is attached, and the announcements still have to be sent for
  // the sake of the slot.
  MappingUtils::fireEventsForPeriodicFunctions(mapping, false, false,
                                               CppModelMapping::EPFMappingEntityAddedMsg, tids);
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{
                "EPFMappingEntityAdded 'Output0'", "EPFMappingEntityAdded 'Update0'",
                "EPFMappingEntityAdded 'Output3'", "EPFMappingEntityAdded 'Update3'"}));
}

TEST_F(EventsTest, AnUndeclaredEventThatNobodyHearsStillRaises) {
  const vn::mi::ScopedStrictEventChecks lenient(nullptr);
  const std::int32_t tids[] = {1};
  // Neither a listener nor a slot is there to receive it, and the long form still checks the event
  // name, where the short form stays quiet.
  EXPECT_EQ(vantor_test::raisedId(
                [&] { MappingUtils::fireEvent(mapping, "NoSuchEvent", u"Step", true, nullptr); }),
            "vantor:mi:UnknownEvent");
  EXPECT_EQ(vantor_test::raisedId([&] {
              MappingUtils::fireEventsForPeriodicFunctions(mapping, true, true, "NoSuchEvent",
                                                           tids);
            }),
            "vantor:mi:UnknownEvent");
}

TEST_F(EventsTest, AFailingChangeSlotBecomesAWarning) {
  const boost::signals2::scoped_connection failing = events::connectCppModelMappingEvent(
      [message = std::string("slot failed")](const CppModelMapping*, const std::string&,
                                             const std::u16string&) {
        throw std::runtime_error(message);
      });
  // The slot's exception does not reach the setter's caller; the new value stays and the failure
  // is kept as one warning.
  EXPECT_NO_THROW(mapping->setDeploymentTypeFromString("Component"));
  EXPECT_EQ(mapping->getDeploymentTypeAsString(), u"Component");
  const std::vector<vn::Diagnostic> warnings = vn::takeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].front().id(), "tessaldictionary:mapping:ChangeSlotFailed");
}

TEST_F(EventsTest, AMappingDeletedByAListenerIsNotHandedToTheChangeSignal) {
  ChangeLog log(nullptr);
  const boost::signals2::scoped_connection connection =
      events::connectCppModelMappingEvent(log.slot());
  vn::mi::addListener(*mapping, CppModelMapping::DeploymentTypeUpdatedMsg,
                      [this](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        // Destroys the mapping while its setter is still running, so the code that
                        // fires the signal has to notice this before using the pointer again. The
                        // member mapping dangles from here on, hence the check through the
                        // manager.
                        model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
                      });
  mapping->setDeploymentTypeFromString("Component");
  EXPECT_EQ(model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()), nullptr);
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
