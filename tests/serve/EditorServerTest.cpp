// What the editor's server keeps for one model, without HTTP: who may use it, the one lock
// around the model, and the revisions, undo and redo of its edits. The plug-in is loaded as the
// command line loads it, in a process of each test's own.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <vantor/modelfile.hpp>

#include "Command.hpp"
#include "EditSession.hpp"
#include "ModelCommands.hpp"
#include "ModelLock.hpp"
#include "ScratchDirectory.hpp"
#include "Security.hpp"
#include "Session.hpp"

namespace {

using vantor_serve::AccessGuard;
using vantor_serve::EditSession;
using vantor_serve::RequestFacts;

// The setting that the edits in these tests change. The example model holds "/speed" there, so
// reading "/speed" again shows that the model is back at its loaded state.
constexpr const char* kQueue = "Inports(1).MessageCustomization.QueueName";

TEST(ModelLock, ARequestThatCannotHaveTheModelWithinTheWaitIsBusyAndOneThatCanGetsIt) {
  vantor_serve::ModelLock lock(std::chrono::milliseconds(50));
  auto held = lock.hold();
  // The clock starts before the second thread does, so the measured time covers its whole wait and
  // a correct refusal cannot seem to come early.
  const auto started = std::chrono::steady_clock::now();
  // The refusal is thrown in the other thread; the future stores the exception and throws it again
  // from get().
  auto waiting = std::async(std::launch::async, [&] { return lock.hold(); });
  EXPECT_THROW(waiting.get(), vantor_serve::ServerBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
  auto second = std::async(std::launch::async, [&] { return lock.hold().owns_lock(); });
  // Gives the second thread time to start waiting, and is far below its 50 ms. Should the thread
  // start later still, it finds the model free and the result is the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  held.unlock();
  EXPECT_TRUE(second.get());
}

TEST(AccessGuard, RefusesWhatLacksTheTokenNamesAnotherHostOrChangesFromAnotherOrigin) {
  const AccessGuard guard("secret", "127.0.0.1", 4242);
  // The cookie's name ends in the port, so the cookie of a server on port 4243 opens nothing here.
  // The leading a=b makes the guard find its own cookie behind another.
  const std::string cookie = "a=b; vantor_session_4242=secret";
  // The fields are method, Host, Origin, Cookie, token header and query token, in that order. A
  // POST with only the cookie also needs an Origin that names this server, since browsers attach
  // cookies by themselves. With the token in the header a missing Origin passes, but a foreign one
  // is still refused.
  const struct {
    RequestFacts request;
    bool allowed;
  } cases[] = {
      {{"GET", "127.0.0.1:4242", "", "", "secret", std::nullopt}, true},
      {{"GET", "localhost:4242", "", cookie, "", std::nullopt}, true},
      {{"GET", "127.0.0.1:4242", "", "", "", std::string("secret")}, true},
      {{"GET", "127.0.0.1:4242", "", "", "", std::nullopt}, false},
      {{"GET", "127.0.0.1:4242", "", "vantor_session_4243=secret", "", std::nullopt}, false},
      {{"GET", "127.0.0.1:4242", "", "", "secre", std::nullopt}, false},
      {{"GET", "127.0.0.1:4242", "", "", "", std::string("wrong!")}, false},
      // A query token is the printed address's: it wins over the cookie it comes to replace.
      {{"GET", "127.0.0.1:4242", "", cookie, "", std::string("wrong!")}, false},
      {{"GET", "attacker.example:4242", "", "", "secret", std::nullopt}, false},
      {{"GET", "127.0.0.1:80", "", "", "secret", std::nullopt}, false},
      {{"GET", "", "", "", "secret", std::nullopt}, false},
      {{"POST", "127.0.0.1:4242", "http://127.0.0.1:4242", cookie, "", std::nullopt}, true},
      {{"POST", "127.0.0.1:4242", "http://localhost:4242", cookie, "", std::nullopt}, true},
      {{"POST", "127.0.0.1:4242", "", "", "secret", std::nullopt}, true},
      {{"POST", "127.0.0.1:4242", "", cookie, "", std::nullopt}, false},
      {{"POST", "127.0.0.1:4242", "http://attacker.example", cookie, "", std::nullopt}, false},
      {{"POST", "127.0.0.1:4242", "http://attacker.example", "", "secret", std::nullopt}, false},
      {{"POST", "127.0.0.1:4242", "null", cookie, "", std::nullopt}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.method + " Host " + c.request.host + " Origin " + c.request.origin +
                 " Cookie " + c.request.cookie + " header " + c.request.tokenHeader);
    // refusal() returns an empty optional for a request that may pass, hence the negation.
    EXPECT_EQ(!guard.refusal(c.request).has_value(), c.allowed);
  }
}

TEST(AccessGuard, TokensAreFreshAndAnIpv6AddressIsBracketed) {
  const std::string token = vantor_serve::newSessionToken();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, vantor_serve::newSessionToken());
  const AccessGuard guard(token, "::1", 9);
  // An IPv6 address has colons of its own; the brackets keep them apart from the one before the
  // port. The Host header in the next check has the same form.
  EXPECT_EQ(guard.pageAddress(), "http://[::1]:9/?token=" + token);
  EXPECT_FALSE(guard.refusal({"GET", "[::1]:9", "", "", token, std::nullopt}));
  EXPECT_TRUE(vantor_serve::isLoopback("127.0.0.2") && vantor_serve::isLoopback("::1"));
  EXPECT_FALSE(vantor_serve::isLoopback("0.0.0.0") || vantor_serve::isLoopback("192.0.2.1"));
}

class EditSessionTest : public ::testing::Test {
 protected:
  EditSessionTest() : session_({.plugin = CODEMAPPING_PLUGIN_PATH}) {
    model_ = scratch_.file("controller.model.json");
    std::filesystem::copy_file(EXAMPLES_DIR "/controller.model.json", model_);
    session_.load(model_.string());
  }

  std::string queue() const { return vantor_cli::valueAtPath(session_, kQueue).value.toUtf8(); }
  auto setQueue(EditSession& edits, std::uint64_t basedOn, const std::string& name) {
    return edits.edit(basedOn, [&] { vantor_cli::setFromText(session_, kQueue, name); });
  }
  std::string fileText() const {
    std::ifstream in(model_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Declared first, so destroyed last: the session is gone before the directory with its model
  // file is removed.
  testutil::ScratchDirectory scratch_;
  std::filesystem::path model_;
  vantor_cli::Session session_;
};

TEST_F(EditSessionTest, AChangeGivesANewRevisionAndOneThatChangesNothingDoesNot) {
  EditSession edits(session_, model_.string());
  EXPECT_EQ(edits.revision(), 1u);
  EXPECT_FALSE(edits.unsaved());
  const auto changed = setQueue(edits, 1, "/fast");
  EXPECT_TRUE(changed.changed);
  EXPECT_EQ(changed.revision, 2u);
  EXPECT_TRUE(edits.unsaved() && edits.canUndo());
  const auto same = setQueue(edits, 2, "/fast");
  EXPECT_FALSE(same.changed);
  EXPECT_EQ(edits.revision(), 2u);
  // Revision 1 was current before "/fast" made it 2. An edit based on it is refused, and the model
  // keeps the newer value.
  EXPECT_THROW(setQueue(edits, 1, "/late"), vantor_serve::StaleRevision);
  EXPECT_EQ(queue(), "/fast");
}

TEST_F(EditSessionTest, AnEditThatFailsHalfwayLeavesTheModelAsItWas) {
  EditSession edits(session_, model_.string());
  EXPECT_THROW(edits.edit(1,
                          [&] {
                            // The change reaches the model before the throw, so edit() has
                            // something to take back.
                            vantor_cli::setFromText(session_, kQueue, "/half");
                            throw std::runtime_error("failed after a change");
                          }),
               std::runtime_error);
  EXPECT_EQ(queue(), "/speed");
  EXPECT_EQ(edits.revision(), 1u);
  EXPECT_FALSE(edits.unsaved() || edits.canUndo());
}

TEST_F(EditSessionTest, UndoAndRedoAreEditsWithRevisionsAndANewEditDropsWhatWasUndone) {
  EditSession edits(session_, model_.string());
  setQueue(edits, 1, "/a");
  setQueue(edits, 2, "/b");
  EXPECT_EQ(edits.undo(3).revision, 4u);
  EXPECT_EQ(queue(), "/a");
  EXPECT_EQ(edits.undo(4).revision, 5u);
  EXPECT_EQ(queue(), "/speed");
  // The unsaved mark follows the content, not the revision number: at revision 5 the model again
  // equals what was loaded.
  EXPECT_FALSE(edits.unsaved());
  EXPECT_THROW(edits.undo(5), vantor_cli::Failure);
  EXPECT_EQ(edits.redo(5).revision, 6u);
  EXPECT_EQ(queue(), "/a");
  setQueue(edits, 6, "/c");
  EXPECT_FALSE(edits.canRedo());
  // 7 is the current revision, so this failure means that nothing is left to redo, not that the
  // request is stale.
  EXPECT_THROW(edits.redo(7), vantor_cli::Failure);
  EXPECT_EQ(edits.undo(7).revision, 8u);
  EXPECT_EQ(queue(), "/a");
}

TEST_F(EditSessionTest, TheHistoryKeepsTheNewestEditsWithinItsLimits) {
  // Four edits lead to "/q4" at revision 5, but only the last two stay in the history. Two undos
  // therefore end at "/q2", and "/q1" and "/speed" are out of reach.
  EditSession edits(session_, model_.string(), {.edits = 2});
  for (std::uint64_t i = 1; i <= 4; ++i) setQueue(edits, i, "/q" + std::to_string(i));
  edits.undo(5);
  edits.undo(6);
  EXPECT_FALSE(edits.canUndo());
  EXPECT_EQ(queue(), "/q2");
  // A new EditSession over the same model counts from revision 1 again. With room for a single
  // byte not even the newest edit is kept, so it cannot be undone.
  EditSession tight(session_, model_.string(), {.bytes = 1});
  setQueue(tight, 1, "/big");
  EXPECT_FALSE(tight.canUndo());
}

TEST_F(EditSessionTest, ASaveWritesWhereTheServerWasToldAndClearsTheUnsavedMark) {
  const std::string before = fileText();
  const std::filesystem::path out = scratch_.file("out.model.json");
  EditSession edits(session_, out.string());
  setQueue(edits, 1, "/saved");
  EXPECT_THROW(edits.save(1), vantor_serve::StaleRevision);
  edits.save(2);
  EXPECT_FALSE(edits.unsaved());
  EXPECT_EQ(fileText(), before);
  const auto saved = vn::loadModelFile(out);
  EXPECT_EQ(vn::modelToText(*saved), vn::modelToText(session_.model()));
  // Revision 2 is still accepted, so saving did not make a new one. The undo moves the model away
  // from what was just written, which sets the unsaved mark again.
  edits.undo(2);
  EXPECT_TRUE(edits.unsaved());
}

}  // namespace
