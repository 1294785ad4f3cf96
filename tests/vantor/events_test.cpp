/*
 * Checks how an event declared on a class travels from a notify call to the listeners on one
 * object and then to the global listener. The fixture registers a class with two events, owns one
 * object of it and hands out listeners that append a line to a shared log for each delivery. Tests
 * attach listeners, fire, and compare the log, the raised error id or the collected warnings.
 * Scoped strictness decides which error an undeclared event raises and whether a handler hears of
 * it first.
 */
#include "vantor/events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/script.hpp"

namespace {

using vantor_test::raisedId;
using vantor_test::TestObject;

// Serves both as the registered class name and as the name the object is created with, so the two
// cannot drift apart.
constexpr const char* kSpeaker = "Test.Events.Speaker";

// The static class is built once with its events; later calls set the same name and register the
// same object again, so this may run before each test.
void registerSpeaker() {
  static vn::mi::HandleClass speaker("Speaker", "", [](vn::mi::HandleClass& c) {
    c.addEvent("Spoke");
    c.addEvent("Hushed");
  });
  speaker.setQualifiedName(kSpeaker);
  vn::mi::registerClass(speaker);
}

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSpeaker();
    // Warnings outlive a single test, and one test below counts exactly two, so leftovers would
    // break it.
    vn::clearWarnings();
  }
  // The global listener is not tied to the object and usually captures this fixture; left in place
  // it would point at a destroyed test.
  void TearDown() override { vn::mi::setGlobalListener(nullptr); }

  // A listener that logs "<tag> <event> <data class>".
  vn::mi::Listener logging(std::string tag) {
    // The tag is captured by value because the listener runs after this call returns, while the
    // fixture is captured by pointer and must outlive the listener. A delivery of Spoke with plain
    // data to the tag "first" logs "first Spoke event.EventData".
    return [this, tag](vn::mi::Handle& source, const std::string& event,
                       const obex::COSEventData& data) {
      // The listener must receive the very object that fired, not a copy or another handle to it.
      EXPECT_EQ(&source, speaker.get());
      log.push_back(tag + " " + event + " " + data.className());
    };
  }
  void fire(const char* event, const obex::COSEventData& data = obex::COSEventData()) {
    vn::mi::notify(*speaker, obex::COSGetPublicClient(), obex::Symbol::intern(event), data);
  }

  // Member initializers run before SetUp, so the first test to run creates this object before its
  // class is registered. Tests may reset the pointer to end the object's life early.
  std::unique_ptr<TestObject> speaker = std::make_unique<TestObject>(kSpeaker);
  std::vector<std::string> log;
};

TEST_F(Events, ListenersOfTheEventRunInTheOrderAdded) {
  vn::mi::addListener(*speaker, "Spoke", logging("first"));
  vn::mi::addListener(*speaker, "Hushed", logging("other"));
  // Sits between two listeners that stay, so its removal also shows that the order of the
  // remaining ones is kept.
  const vn::mi::ListenerId removed = vn::mi::addListener(*speaker, "Spoke", logging("removed"));
  vn::mi::addListener(*speaker, "Spoke", logging("second"));
  vn::mi::removeListener(*speaker, removed);
  vn::mi::setGlobalListener(logging("global"));
  fire("Spoke");
  // The Hushed listener stays silent, and the global one comes after the object's own although it
  // knows nothing of the order they were added in.
  EXPECT_EQ(log,
            (std::vector<std::string>{"first Spoke event.EventData", "second Spoke event.EventData",
                                      "global Spoke event.EventData"}));
}

TEST_F(Events, UndeclaredEventsAreRefused) {
  // A null handler switches strict checks off for this scope; with them on, firing would raise
  // vantor:internal:UndeclaredEvent instead.
  const vn::mi::ScopedStrictEventChecks lenient(nullptr);
  EXPECT_EQ(raisedId([&] { vn::mi::addListener(*speaker, "Sang", logging("x")); }),
            "vantor:mi:UnknownEvent");
  EXPECT_EQ(raisedId([&] { fire("Sang"); }), "vantor:mi:UnknownEvent");
  // A default-made symbol names no event and is refused in the same way as an unknown name.
  EXPECT_EQ(raisedId([&] {
              vn::mi::notify(*speaker, obex::COSGetPublicClient(), obex::Symbol(),
                             obex::COSEventData());
            }),
            "vantor:mi:UnknownEvent");
}

TEST_F(Events, AnObjectIsListenedToByItsListenersOfTheEventOrTheGlobalListener) {
  EXPECT_FALSE(vn::mi::isListenedTo(*speaker, "Spoke"));
  const vn::mi::ListenerId hushed = vn::mi::addListener(*speaker, "Hushed", logging("hushed"));
  // A listener for Hushed does not make the object listened to for Spoke.
  EXPECT_FALSE(vn::mi::isListenedTo(*speaker, "Spoke"));
  EXPECT_TRUE(vn::mi::isListenedTo(*speaker, "Hushed"));
  vn::mi::removeListener(*speaker, hushed);
  EXPECT_FALSE(vn::mi::isListenedTo(*speaker, "Hushed"));
  vn::mi::setGlobalListener(logging("global"));
  // No listener is left on the object at this point, so the global one alone makes the answer
  // true.
  EXPECT_TRUE(vn::mi::isListenedTo(*speaker, "Spoke"));
}

TEST_F(Events, CheckingAnEventRaisesWhatFiringItRaises) {
  vn::mi::checkEventDeclared(*speaker, "Spoke");
  {
    // The inner scope ends before the strict one below begins, so the same check is seen under
    // both settings.
    const vn::mi::ScopedStrictEventChecks lenient(nullptr);
    EXPECT_EQ(raisedId([&] { vn::mi::checkEventDeclared(*speaker, "Sang"); }),
              "vantor:mi:UnknownEvent");
  }
  int reports = 0;
  // The handler refers to the counter, which is declared first and therefore outlives this scope
  // object.
  const vn::mi::ScopedStrictEventChecks strict([&reports](const vn::Diagnostic&) { ++reports; });
  EXPECT_EQ(raisedId([&] { vn::mi::checkEventDeclared(*speaker, "Sang"); }),
            "vantor:internal:UndeclaredEvent");
  EXPECT_EQ(reports, 1);
}

// One listener throws a diagnostic and the next a standard exception. Neither may reach the caller
// of notify or keep the third listener from running.
TEST_F(Events, AFailingListenerBecomesAWarningAndTheOthersStillRun) {
  vn::mi::addListener(*speaker, "Spoke",
                      [](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        vnsvThrowIExceptionFromDiagnostic(
                            vn::Diagnostic::create("vantor:qv", "UnknownField", {"F"}));
                      });
  vn::mi::addListener(*speaker, "Spoke",
                      [](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        throw std::runtime_error("boom");
                      });
  vn::mi::addListener(*speaker, "Spoke", logging("after"));
  fire("Spoke");
  EXPECT_EQ(log, std::vector<std::string>{"after Spoke event.EventData"});
  const std::vector<vn::Diagnostic> warnings = vn::takeWarnings();
  // Stops the test here on a wrong count, since the next lines index both warnings.
  ASSERT_EQ(warnings.size(), 2u);
  // The listener error heads the warning and the original cause is kept further down its chain;
  // has searches for that cause. An exception without a diagnostic shows up as an unexpected
  // error.
  EXPECT_EQ(warnings[0].front().id(), "vantor:mi:ListenerError");
  EXPECT_TRUE(warnings[0].has("vantor:qv:UnknownField"));
  EXPECT_TRUE(warnings[1].has("vantor:internal:UnexpectedError"));
}

TEST_F(Events, ListenersGoWithTheirObject) {
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = token;
  vn::mi::addListener(*speaker, "Spoke",
                      [token](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {});
  // From here the copy captured by the listener is the last owner, so the weak pointer expires
  // exactly when the listener is destroyed.
  token.reset();
  const qvArray value = speaker->toM();  // keeps the control block alive
  speaker.reset();
  EXPECT_TRUE(watch.expired());
}

// The first listener destroys the object in the middle of the delivery. Nothing may run after
// that, neither the next listener on the object nor the global one, so the log stays empty.
TEST_F(Events, AListenerThatDeletesTheObjectEndsTheDelivery) {
  vn::mi::addListener(
      *speaker, "Spoke",
      [this](vn::mi::Handle&, const std::string&, const obex::COSEventData&) { speaker.reset(); });
  vn::mi::addListener(*speaker, "Spoke", logging("too late"));
  vn::mi::setGlobalListener(logging("global"));
  TestObject* object = speaker.get();
  vn::mi::notify(*object, obex::COSGetPublicClient(), obex::Symbol::intern("Spoke"),
                 obex::COSEventData());
  EXPECT_EQ(speaker, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, TheNotifyScriptFunctionFiresWithThePlainEventData) {
  const vn::mi::ScopedStrictEventChecks lenient(nullptr);
  vn::mi::addListener(*speaker, "Hushed", logging("heard"));
  std::vector<qvArray> outputs;
  vnsvFEVAL("notify", 0, outputs, {speaker->toM(), qvArray::text("Hushed")});
  EXPECT_EQ(log, std::vector<std::string>{"heard Hushed event.EventData"});

  // Each row goes with the error at the same index: the event name is missing, the first argument
  // is a number, the event is undeclared.
  const std::vector<qvArray> badInputs[] = {
      {speaker->toM()},
      {qvArray::scalar(1), qvArray::text("Hushed")},
      {speaker->toM(), qvArray::text("Sang")},
  };
  const char* errors[] = {"vantor:script:WrongArgumentCount", "vantor:mi:NotScalarObject",
                          "vantor:mi:UnknownEvent"};
  for (std::size_t i = 0; i < std::size(badInputs); ++i) {
    // The non-throwing call hands back the error as an optional, which is dereferenced here
    // because each row has to fail.
    EXPECT_TRUE(vnsvFEVAL_NoThrow("notify", 0, outputs, badInputs[i])->has(errors[i]));
  }
}

TEST_F(Events, StrictChecksReportAnUndeclaredEventBeforeRaisingIt) {
  std::vector<std::string> reported;
  const vn::mi::ScopedStrictEventChecks strict(
      [&reported](const vn::Diagnostic& error) { reported.push_back(error.message()); });
  vn::mi::addListener(*speaker, "Spoke", logging("heard"));
  fire("Spoke");
  // Strict checks leave declared events alone: the handler stays silent and the listener runs.
  EXPECT_TRUE(reported.empty());

  EXPECT_EQ(raisedId([&] { fire("Sang"); }), "vantor:internal:UndeclaredEvent");
  // The plain form's caller may drop the error; the handler has seen it all the same.
  std::vector<qvArray> outputs;
  const auto dropped =
      vnsvFEVAL_NoThrow("notify", 0, outputs, {speaker->toM(), qvArray::text("Sang")});
  ASSERT_TRUE(dropped.has_value());
  EXPECT_TRUE(dropped->has("vantor:internal:UndeclaredEvent"));
  const std::string message =
      "The event 'Sang' was fired on an object of class 'Test.Events.Speaker', which does not "
      "declare it.";
  // One message comes from the throwing call and one from the script call whose error was only
  // returned, so the handler runs once per attempt.
  EXPECT_EQ(reported, (std::vector<std::string>{message, message}));
  EXPECT_EQ(log, std::vector<std::string>{"heard Spoke event.EventData"});
  // Listening to an undeclared event stays the listener's own error.
  EXPECT_EQ(raisedId([&] { vn::mi::addListener(*speaker, "Sang", logging("x")); }),
            "vantor:mi:UnknownEvent");
}

// The inner null scope suspends the outer handler instead of adding to it, and its end puts the
// outer one back. The count therefore stays 0 inside and becomes 1 with the next failed fire.
TEST_F(Events, StrictChecksNestInScopes) {
  int outerReports = 0;
  const vn::mi::ScopedStrictEventChecks outer([&](const vn::Diagnostic&) { ++outerReports; });
  {
    const vn::mi::ScopedStrictEventChecks lenient(nullptr);
    EXPECT_EQ(raisedId([&] { fire("Sang"); }), "vantor:mi:UnknownEvent");
  }
  EXPECT_EQ(outerReports, 0);
  EXPECT_EQ(raisedId([&] { fire("Sang"); }), "vantor:internal:UndeclaredEvent");
  EXPECT_EQ(outerReports, 1);
}

TEST_F(Events, MappingEventDataCarriesTheEventNameAndSourceText) {
  std::vector<std::string> seen;
  vn::mi::addListener(*speaker, "Spoke",
                      [&seen](vn::mi::Handle&, const std::string&, const obex::COSEventData& data) {
                        const qvArray user = data.getUserData();
                        seen = user.fieldNames();
                        seen.push_back(user.field("EventName").toUtf8());
                        seen.push_back(user.field("Source").toUtf8());
                        seen.push_back(data.className());
                      });
  const vn::MappingEventData data("tessal.dictionary.MappingEventData", speaker.get(), u"Step",
                                  "Spoke");
  fire("Spoke", data);
  // The first two entries are the field names in their order, followed by their values and the
  // class name of the event data.
  EXPECT_EQ(seen, (std::vector<std::string>{"EventName", "Source", "Spoke", "Step",
                                            "tessal.dictionary.MappingEventData"}));

  const auto copy = data.clone();
  // The clone comes back through a more general type; a cast to a reference throws if the copy
  // lost its derived type.
  const auto& typed = dynamic_cast<const vn::MappingEventData&>(*copy);
  EXPECT_EQ(typed.className(), data.className());
  EXPECT_EQ(typed.source(), speaker.get());
  EXPECT_EQ(typed.sourceText(), u"Step");
  EXPECT_EQ(typed.eventName(), "Spoke");
  EXPECT_TRUE(obex::COSEventData().getUserData().isEmpty());
}

TEST(PublicClient, IsOneProcessWideObject) {
  ASSERT_NE(obex::COSGetPublicClient(), nullptr);
  EXPECT_EQ(obex::COSGetPublicClient(), obex::COSGetPublicClient());
}

}  // namespace
