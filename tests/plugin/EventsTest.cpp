#include <stdexcept>

#include "Fixture.hpp"
#include "mapping/Events.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

using EventsTest = MappingFixture;

TEST_F(EventsTest, LongFormCarriesEventNameAndSource) {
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

TEST_F(EventsTest, ChangeSignalConnectsAndDisconnects) {
  int calls = 0;
  boost::signals2::connection connection = events::connectCppModelMappingEvent(
      [&](const CppModelMapping*, const std::string&, const std::u16string&) { ++calls; });
  EXPECT_TRUE(connection.connected());
  connection.disconnect();
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace codemapping_cpp::testing
