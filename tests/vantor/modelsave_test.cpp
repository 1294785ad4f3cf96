// Saving a model file where others can plant things, over files that are not plain, and with
// the process ended part way: the target is either the old file or the new one, and nothing of
// the save stays behind.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDirectory.hpp"
#include "test_support.hpp"
#include "vantor/modelfile.hpp"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything in a folder, at every depth, relative to it.
std::set<std::string> contentsOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

fs::perms permissionsOf(const fs::path& file) { return fs::status(file).permissions(); }

class ModelSave : public ::testing::Test {
 protected:
  fs::path file(const std::string& name) const { return scratch_.file(name); }
  fs::path folder() const { return scratch_.path(); }
  fs::path old(const std::string& name, const std::string& text = "old") const {
    return scratch_.write(name, text);
  }
  std::set<std::string> contents() const { return contentsOf(folder()); }
  void save(const fs::path& path, const vn::SaveOptions& options = {}) const {
    vn::saveModelFile(model_, path, options);
  }

  VNRootBD model_{u"saved"};
  const std::string text_ = vn::modelToText(model_);

 private:
  testutil::ScratchDirectory scratch_;
};
// The tests that end a child process of theirs.
using ModelSaveDeathTest = ModelSave;

// A link is written through: the file it leads to, even one that does not exist yet, gets the
// text beside itself; the links stay as they were.
TEST_F(ModelSave, WritesThroughSymbolicLinks) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it leads to
    std::string written;
    bool existed;
  } cases[] = {
      {"a link", {{"link", "real"}}, "real", true},
      {"a chain of links", {{"link", "middle"}, {"middle", "real"}}, "real", true},
      {"a link into a folder", {{"link", "folder/real"}}, "folder/real", true},
      {"a dangling link", {{"link", "missing"}}, "missing", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(file(c.written).parent_path());
    if (c.existed) old(c.written);
    for (const auto& [name, target] : c.links) fs::create_symlink(target, file(name));
    const std::set<std::string> before = contents();

    save(file("link"));
    EXPECT_EQ(readText(file(c.written)), text_);
    for (const auto& [name, target] : c.links) EXPECT_EQ(fs::read_symlink(file(name)), target);
    std::set<std::string> expected = before;
    expected.insert(c.written);
    EXPECT_EQ(contents(), expected);
    fs::remove_all(file("folder"));
    for (const std::string& name : expected) fs::remove(file(name));
  }
}

// Whatever the umask would take away.
TEST_F(ModelSave, AFileKeepsItsPermissions) {
  const mode_t before = ::umask(077);
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::permissions(old("model.json"), mode);
    save(file("model.json"));
    EXPECT_EQ(readText(file("model.json")), text_);
    EXPECT_EQ(permissionsOf(file("model.json")), mode);
  }
  ::umask(before);
}

TEST_F(ModelSave, ANewFileGetsThePermissionsTheUmaskLeaves) {
  const mode_t before = ::umask(027);
  save(file("model.json"));
  ::umask(before);
  EXPECT_EQ(permissionsOf(file("model.json")), fs::perms(0640));
}

// Root keeps the owner and group of the file it replaces. A user who cannot keep the group gives
// it no more than others have, so no one reads the file who could not before.
TEST_F(ModelSaveDeathTest, AFileKeepsItsOwnerAndGroupOrTheirReadersNoMore) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can save as root and as another user";
  constexpr uid_t kNobody = 65534;
  const fs::path other = old("other.json");
  ASSERT_EQ(::chown(other.c_str(), kNobody, kNobody), 0);
  save(other);
  struct stat status {};
  ASSERT_EQ(::stat(other.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kNobody);

  const fs::path root = old("root.json");
  fs::permissions(root, fs::perms(0640));
  fs::permissions(folder(), fs::perms::all);
  EXPECT_EXIT(
      {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
          std::_Exit(2);
        save(root);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readText(root), text_);
  EXPECT_EQ(permissionsOf(root), fs::perms(0600));
}

// Whatever stood at the names a save used to take is no concern of the save now.
TEST_F(ModelSave, LinksPlantedAtTemporaryNamesLeadNowhere) {
  const fs::path victim = old("victim", "precious");
  const fs::path planted = file("model.json.tmp" + std::to_string(::getpid()));
  fs::create_symlink(victim, planted);
  save(file("model.json"));
  EXPECT_EQ(readText(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(readText(file("model.json")), text_);
}

// The new file is renamed over the old name: another hard link keeps the old text.
TEST_F(ModelSave, AHardLinkKeepsTheOldText) {
  fs::create_hard_link(old("model.json"), file("other.json"));
  save(file("model.json"));
  EXPECT_EQ(readText(file("model.json")), text_);
  EXPECT_EQ(readText(file("other.json")), "old");
}

TEST_F(ModelSave, RefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mknod(file("socket").c_str(), S_IFSOCK | 0644, 0), 0);
  fs::create_directory(file("folder"));
  fs::create_symlink("fifo", file("link"));
  const std::set<std::string> before = contents();
  const struct {
    fs::path target;
    const char* kind;
    fs::file_type type;
  } cases[] = {
      {file("fifo"), "a FIFO", fs::file_type::fifo},
      {file("socket"), "a socket", fs::file_type::socket},
      {file("folder"), "a directory", fs::file_type::directory},
      {file("link"), "a FIFO", fs::file_type::symlink},
      {"/dev/null", "a character device", fs::file_type::character},
  };
  for (const auto& c : cases) {
    const vn::Diagnostic error = vantor_test::raised([&] { save(c.target); });
    ASSERT_FALSE(error.empty()) << c.target;
    EXPECT_EQ(error.front().id(), "vantor:modelfile:NotARegularFile");
    EXPECT_NE(error.message().find(c.kind), std::string::npos) << error.message();
    EXPECT_EQ(fs::symlink_status(c.target).type(), c.type) << c.target;
  }
  EXPECT_EQ(contents(), before);
}

// The temporary name, seen from inside the save.
fs::path gWatchedFolder;
std::set<std::string> gSeenDuringSave;
void watchFolder() { gSeenDuringSave = contentsOf(gWatchedFolder); }

// A name too long for the temporary name's suffix is cut, at a character boundary.
TEST_F(ModelSave, ALongNameLeavesRoomForTheTemporaryName) {
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";  // é
  for (const std::string& name : {std::string(255, 'x'), accented}) {
    gWatchedFolder = folder();
    save(file(name), {.afterTemporaryWritten = watchFolder});
    EXPECT_EQ(readText(file(name)), text_);
    EXPECT_EQ(contents(), std::set<std::string>{name});
    ASSERT_EQ(gSeenDuringSave.size(), 1u);
    const std::string temporary = *gSeenDuringSave.begin();
    const std::size_t kept = temporary.rfind(".tmp");
    ASSERT_NE(kept, std::string::npos) << temporary;
    EXPECT_EQ(name.compare(0, kept, temporary, 0, kept), 0) << temporary;
    EXPECT_NE(static_cast<unsigned char>(name[kept]) & 0xC0, 0x80) << "cut inside a character";
    fs::remove(file(name));
  }
}

int gSignalDuringSave = 0;
void raiseSignal() { std::raise(gSignalDuringSave); }
void noteSignal(int) {}

enum class Disposition { Default, Ignored, Handled };

// A signal whose default action ends the process takes the temporary file with it; one the
// process ignores or handles itself lets the save finish.
TEST_F(ModelSaveDeathTest, ASignalDuringTheSaveLeavesNoTemporaryFile) {
  const struct {
    int signal;
    Disposition disposition;
  } cases[] = {
      {SIGHUP, Disposition::Default},  {SIGINT, Disposition::Default},
      {SIGTERM, Disposition::Default}, {SIGINT, Disposition::Ignored},
      {SIGTERM, Disposition::Handled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    gSignalDuringSave = c.signal;
    const fs::path target = old("model.json");
    const auto saveWithSignal = [&] {
      if (c.disposition != Disposition::Default)
        std::signal(c.signal, c.disposition == Disposition::Ignored ? SIG_IGN : noteSignal);
      save(target, {.afterTemporaryWritten = raiseSignal});
      std::_Exit(0);
    };
    if (c.disposition == Disposition::Default) {
      EXPECT_EXIT(saveWithSignal(), ::testing::KilledBySignal(c.signal), "");
      EXPECT_EQ(readText(target), "old");
    } else {
      EXPECT_EXIT(saveWithSignal(), ::testing::ExitedWithCode(0), "");
      EXPECT_EQ(readText(target), text_);
    }
    EXPECT_EQ(contents(), std::set<std::string>{"model.json"});
  }
}

}  // namespace
