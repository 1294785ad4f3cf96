// The terminate entry follows the model's setting; the reset entries follow the compiled
// model's reset events.
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/compiledmodel.hpp>

#include "SyncFixture.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MappingUtils.hpp"
#include "sync/MappingServices.hpp"

namespace codemapping_cpp::testing {
namespace {

// The order matters: the reset tests expect the entries back as A, then B, which is the order
// given here.
const std::string kResets = modelText(R"({"type": "Gain", "name": "Gain", "sampleTime": 0.1})",
                                      R"("resetEvents": ["A", "B"], )");

class OneShotSyncTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    load(kResets);
  }

  // Returns whether the pass changed the list. With detectOnly it returns whether a real pass
  // would change it, and leaves the list as it is.
  bool resetPass(bool detectOnly = false) {
    return MappingServices::resetFunctionHelper<EntryPointMapping>(mapping, detectOnly);
  }
  // A reset entry appended by hand, as a loaded mapping lists it.
  EntryPointMapping* listReset(const std::string& name) {
    // Creating an entry does not list it, so the append is a separate step. Callers keep the
    // returned pointer to check identity, since two entries may carry the same name.
    EntryPointMapping* entry = mapping->createResetFunctionMapping(name);
    mapping->getResetFcnsVecMutable().append(entry);
    return entry;
  }
  std::vector<std::string> resets() const { return namesOf(mapping->getResetFcnsVecMutable()); }
  void includeTerminate(bool include) { model->setSetting("IncludeMdlTerminateFcn", include); }
};

// Either pass makes the entry while the model includes a terminate function and takes it out
// while it does not; each announces the entry while it exists, listed when it was added.
TEST_F(OneShotSyncTest, TheTerminateEntryFollowsTheModelsSetting) {
  // The `after` events come from the pass itself and appear even when no entry changes: none for
  // the edit-time pass, one Synced event for the compile-time pass. Lambdas without captures
  // convert to the plain function pointer `run`.
  const struct {
    const char* pass;
    void (*run)(CppModelMapping&);
    std::vector<std::string> after;
  } passes[] = {
      {"edit time",
       [](CppModelMapping& m) {
         MappingServices::populateTerminateFunction<EntryPointMapping>(&m, 0);
       },
       {}},
      {"compile time",
       [](CppModelMapping& m) { MappingUtils::sync_TerminateFunction(m); },
       {onMapping("CppModelMappingSynced")}},
  };
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass.pass);
    // Loading again for each pass keeps the second one from finding the entry the first one made;
    // clearing then drops whatever the load logged.
    load(kResets);
    events.clear();
    bool listedWhenAnnounced = false;
    vn::mi::WeakRef<EntryPointMapping> announced;
    const auto note = [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
      // The lookup runs inside the listener. An entry announced before it was listed would not be
      // found here, and the flag would stay false.
      announced = mapping->getTerminateFcnsVecMutable().findByName(u"Terminate");
      listedWhenAnnounced = announced.get() != nullptr;
    };
    vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityAddedMsg, note);
    pass.run(*mapping);
    std::vector<std::string> expected = {onMapping("EPFMappingEntityAdded: Terminate")};
    // For the compile-time pass this gives two events in order, Added for Terminate and then
    // Synced; for the edit-time pass it gives Added alone.
    expected.insert(expected.end(), pass.after.begin(), pass.after.end());
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(listedWhenAnnounced);
    EntryPointMapping* first = announced.get();

    events.clear();
    pass.run(*mapping);
    // The second run must log no Added event, so only the pass's own events remain.
    EXPECT_EQ(events, pass.after) << "an entry that exists stays";

    events.clear();
    includeTerminate(false);
    bool aliveWhenAnnounced = false;
    // The weak reference is taken before the pass, so it can tell whether the entry still exists
    // without touching freed memory. The listener must see it alive during the announcement, and
    // after the pass it must be null.
    const vn::mi::WeakRef<EntryPointMapping> removed(first);
    vn::mi::addListener(*mapping, CppModelMapping::EPFMappingEntityDeletedMsg,
                        [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                          aliveWhenAnnounced = removed.get() != nullptr;
                        });
    pass.run(*mapping);
    expected = {onMapping("EPFMappingEntityDeleted: Terminate")};
    expected.insert(expected.end(), pass.after.begin(), pass.after.end());
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(aliveWhenAnnounced);
    EXPECT_EQ(removed.get(), nullptr) << "no script value refers to it";
    EXPECT_TRUE(mapping->getTerminateFcnsVec().empty());

    // Switching the setting back on shows that removal is not final: the pass makes one new
    // Terminate entry, and the initialization list shows it.
    includeTerminate(true);
    pass.run(*mapping);
    EXPECT_EQ(namesOf(mapping->getInitializationFcnsVecMutable()),
              std::vector<std::string>{"Terminate"});
  }
}

TEST_F(OneShotSyncTest, ANegativeTaskMakesNoTerminateEntryAndNoModelChangesNothing) {
  // The setting has not been switched off here, and the test above gets an entry in the same state
  // with task 0, so the negative task alone is what prevents one.
  MappingServices::populateTerminateFunction<EntryPointMapping>(mapping, -1);
  EXPECT_TRUE(mapping->getInitializationFcnsVecMutable().empty());

  CppModelMapping detached;
  MappingUtils::sync_TerminateFunction(detached);
  EXPECT_TRUE(detached.getInitializationFcnsVecMutable().empty());
  // One event for both calls: the refused populate logs nothing, while the sync without a model
  // still announces that it ran.
  EXPECT_EQ(events, std::vector<std::string>{onMapping("CppModelMappingSynced")});
}

TEST_F(OneShotSyncTest, ResetEntriesFollowTheCompiledResetEventsAndKeepTheirSettings) {
  vn::compile(*model);
  EXPECT_TRUE(resetPass());
  EXPECT_EQ(resets(), (std::vector<std::string>{"A", "B"}));
  // This copy of the pointers lets the later comparisons prove that the same objects were reused,
  // not just that the names match.
  const std::vector<EntryPointMapping*> made = mapping->getResetFcnsVecMutable().entries();
  // A setting that a newly made entry would not have. If the pass replaced B instead of keeping
  // it, this name would be lost.
  made[1]->setCodeFunctionName(u"resetB");
  events.clear();

  EXPECT_FALSE(resetPass()) << "both reused";
  EXPECT_EQ(mapping->getResetFcnsVecMutable().entries(), made);

  const vn::mi::WeakRef<EntryPointMapping> a(made[0]);
  model->removeResetEvent(u"A");
  // Removing the event is not enough; the pass reads reset events from the compiled form, so the
  // model has to be compiled again before A's entry goes.
  vn::compile(*model);
  EXPECT_TRUE(resetPass());
  EXPECT_EQ(mapping->getResetFcnsVecMutable().entries(), std::vector<EntryPointMapping*>{made[1]});
  EXPECT_EQ(made[1]->getCodeFunctionName(), u"resetB");
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_TRUE(events.empty()) << "the reset pass announces nothing";
}

// Of two entries of one name the later is kept; the earlier is destroyed, not lost.
TEST_F(OneShotSyncTest, TheEarlierOfTwoEntriesOfOneNameIsDestroyed) {
  const vn::mi::WeakRef<EntryPointMapping> earlier(listReset("B"));
  EntryPointMapping* later = listReset("B");
  vn::compile(*model);
  EXPECT_TRUE(resetPass());
  EXPECT_EQ(resets(), (std::vector<std::string>{"A", "B"}));
  // The list goes from B, B to A, B. The new A comes first although B was listed before it, so the
  // order follows the compiled events, and the B at index 1 is the one appended last.
  EXPECT_EQ(mapping->getResetFcnsVecMutable().at(1), later);
  EXPECT_EQ(earlier.get(), nullptr);
}

// Reset events are known only to a current compiled form: before the first compile and once
// the model changed, the pass changes nothing; detecting changes nothing either.
TEST_F(OneShotSyncTest, WithoutACurrentCompiledFormOrWhenDetectingNothingChanges) {
  // No reset event has this name, so a pass that took effect would remove the entry. Its survival
  // is the sign that nothing was done.
  EntryPointMapping* gone = listReset("Gone");
  EXPECT_FALSE(resetPass());
  vn::compile(*model);
  model->addResetEvent(u"C");
  // Confirms that adding the event dropped the compiled form; otherwise the next check would not
  // be testing a stale model.
  ASSERT_EQ(model->getCompBd(), nullptr);
  EXPECT_FALSE(resetPass());
  EXPECT_EQ(mapping->getResetFcnsVecMutable().entries(), std::vector<EntryPointMapping*>{gone});

  vn::compile(*model);
  // The compiled events are now A, B and C while the list holds just Gone, so a difference is
  // reported and the list is still left alone.
  EXPECT_TRUE(resetPass(true));
  EXPECT_EQ(mapping->getResetFcnsVecMutable().entries(), std::vector<EntryPointMapping*>{gone});
  resetPass();
  // After a real pass the list matches the events, so detection finds nothing more to do.
  EXPECT_FALSE(resetPass(true));
}

}  // namespace
}  // namespace codemapping_cpp::testing
