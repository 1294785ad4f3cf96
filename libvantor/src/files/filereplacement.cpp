#include "files/filereplacement.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "vantor/diagnostic.hpp"

namespace vn::detail {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotWrite(const fs::path& path, int error) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
      "vantor:modelfile", "CannotWrite", {path.string(), std::generic_category().message(error)}));
}

const char* kindOfFile(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR:
      return "a directory";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFIFO:
      return "a FIFO";
    case S_IFSOCK:
      return "a socket";
    default:
      return "a special file";
  }
}

[[noreturn]] void notARegularFile(const fs::path& path, mode_t mode) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "NotARegularFile", {path.string(), kindOfFile(mode)}));
}

// What stands at `file` itself, a link not followed; nothing when there is nothing.
std::optional<struct stat> statusOf(const fs::path& file, const fs::path& reported) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) == 0) return status;
  if (errno != ENOENT) cannotWrite(reported, errno);
  return std::nullopt;
}

struct Target {
  fs::path file;
  std::optional<struct stat> status;
};

// The file a chain of symbolic links leads to, which may not exist yet: the save writes through
// the links, so they stay links.
Target linkedTarget(const fs::path& path) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP
  fs::path file = path;
  for (int links = 0;; ++links) {
    std::optional<struct stat> status = statusOf(file, path);
    if (!status || !S_ISLNK(status->st_mode)) return {file, status};
    if (links == kMostLinks) cannotWrite(path, ELOOP);
    std::error_code error;
    const fs::path linked = fs::read_symlink(file, error);
    if (error) cannotWrite(path, error.value());
    file = linked.is_absolute() ? linked : file.parent_path() / linked;
  }
}

fs::path folderOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// The target's name with ".tmp" and random letters, so that no one can plant anything at the
// name beforehand; a long name is cut at a character boundary to leave room for them.
std::string temporaryName(const fs::path& file) {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kRandomLetters = 12;
  constexpr std::size_t kRoom = NAME_MAX - 4 - kRandomLetters;
  std::string name = file.filename().string();
  if (name.size() > kRoom) {
    std::size_t cut = kRoom;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  name += ".tmp";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(device)];
  return name;
}

// The signals whose default action ends the process. While a save runs, each that is at its
// default first removes the save's temporary file. A signal the process ignores or handles
// itself is left alone: the save then runs to its end.
constexpr std::array kEndingSignals{SIGHUP, SIGINT, SIGTERM};

// Read by the signal handler: static storage, prepared before it is armed.
char gTemporaryPath[PATH_MAX];
std::atomic<bool> gTemporaryArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");
std::mutex gSaving;  // one save at a time owns the handlers and the path

void removeTemporaryAndEnd(int number) {
  if (gTemporaryArmed.load()) ::unlink(gTemporaryPath);
  // SA_RESETHAND has put the default action back: the signal ends the process once this returns.
  ::raise(number);
}

class EndingSignals {
 public:
  EndingSignals() : lock_(gSaving) {
    struct sigaction removing {};
    removing.sa_handler = removeTemporaryAndEnd;
    removing.sa_flags = SA_RESETHAND;
    sigemptyset(&removing.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      installed_[i] = previous_[i].sa_handler == SIG_DFL &&
                      ::sigaction(kEndingSignals[i], &removing, nullptr) == 0;
    }
  }
  ~EndingSignals() {
    disarm();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      if (installed_[i]) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Creates `path` exclusively (no link followed) and arms the handlers with it; the signals
  // wait meanwhile, so the file exists exactly while a signal would remove it. -1 and errno
  // when it cannot be created.
  int createArmed(const std::string& path, mode_t mode) {
    if (path.size() >= sizeof gTemporaryPath) {
      errno = ENAMETOOLONG;
      return -1;
    }
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int number : kEndingSignals) sigaddset(&ending, number);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    const int error = errno;
    if (descriptor >= 0) gTemporaryArmed.store(true);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return descriptor;
  }
  void disarm() { gTemporaryArmed.store(false); }

 private:
  std::lock_guard<std::mutex> lock_;
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  std::array<bool, kEndingSignals.size()> installed_{};
};

// A new file beside the target, removed again unless it replaced the target.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& target, mode_t mode, const fs::path& reported)
      : reported_(reported) {
    constexpr int kAttempts = 100;
    for (int attempt = 1; descriptor_ < 0; ++attempt) {
      path_ = (folderOf(target) / temporaryName(target)).string();
      descriptor_ = signals_.createArmed(path_, mode);
      if (descriptor_ < 0 && (errno != EEXIST || attempt == kAttempts))
        cannotWrite(reported_, errno);
    }
  }
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!renamed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return descriptor_; }
  // The owner and group of the file it replaces, as far as this user may give them (root gives
  // both, others a group of their own), and its permissions, of which the umask may have taken
  // bits. A group that cannot be kept is given no more than others have, so no one reads the
  // file who could not before.
  void keepAccess(const struct stat& replaced) const {
    mode_t mode = replaced.st_mode & 0777;
    const bool groupKept = ::fchown(descriptor_, replaced.st_uid, replaced.st_gid) == 0 ||
                           ::fchown(descriptor_, static_cast<uid_t>(-1), replaced.st_gid) == 0;
    if (!groupKept) mode = (mode & 0707) | ((mode & 07) << 3);
    if (::fchmod(descriptor_, mode) != 0) cannotWrite(reported_, errno);
  }
  void syncAndClose() {
    if (::fsync(descriptor_) != 0) cannotWrite(reported_, errno);
    if (::close(std::exchange(descriptor_, -1)) != 0) cannotWrite(reported_, errno);
  }
  void renameOver(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) cannotWrite(reported_, errno);
    renamed_ = true;
    signals_.disarm();
  }

 private:
  const fs::path& reported_;
  EndingSignals signals_;  // disarmed only after the destructor has removed the file
  std::string path_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

// The writer hands over large pieces, so the stream needs no buffer of its own.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}
  int error() const { return error_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    std::streamsize written = 0;
    while (written < size) {
      const ssize_t n = ::write(descriptor_, text + written, static_cast<size_t>(size - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      written += n;
    }
    return written;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int descriptor_;
  int error_ = 0;
};

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default action ends the
// process and leaves the temporary file behind. While the save writes, the signal waits and is
// then dropped, so that the write fails with EFBIG instead and the save fails as any failed
// write does. A process that ignores the signal or handles it itself gets what it asked for.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    struct sigaction action {};
    held_ = ::sigaction(SIGXFSZ, nullptr, &action) == 0 && action.sa_handler == SIG_DFL &&
            pthread_sigmask(SIG_BLOCK, &signal_, &before_) == 0 && !sigismember(&before_, SIGXFSZ);
  }
  ~FileSizeSignalHeld() {
    if (!held_) return;
    const timespec none{};
    while (::sigtimedwait(&signal_, nullptr, &none) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
  sigset_t signal_{}, before_{};
  bool held_ = false;
};

void writeAll(int descriptor, const std::function<void(std::ostream&)>& write,
              const fs::path& reported) {
  const FileSizeSignalHeld held;
  DescriptorBuffer buffer(descriptor);
  std::ostream stream(&buffer);
  write(stream);
  stream.flush();
  if (!stream) cannotWrite(reported, buffer.error() != 0 ? buffer.error() : EIO);
}

// The rename is on disk only once the folder that holds the file is; a file system that cannot
// sync a folder says EINVAL.
void syncFolder(const fs::path& file, const fs::path& reported) {
  const int descriptor = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) cannotWrite(reported, errno);
  const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(descriptor);
  if (!synced) cannotWrite(reported, error);
}

}  // namespace

fs::path replacedFile(const fs::path& path) { return linkedTarget(path).file; }

void replaceFile(const fs::path& path, const std::function<void(std::ostream&)>& write,
                 void (*afterWritten)()) {
  const Target target = linkedTarget(path);
  if (target.status && !S_ISREG(target.status->st_mode))
    notARegularFile(path, target.status->st_mode);
  TemporaryFile temporary(target.file, target.status ? target.status->st_mode & 0777 : 0666, path);
  if (target.status) temporary.keepAccess(*target.status);
  writeAll(temporary.descriptor(), write, path);
  temporary.syncAndClose();
  if (afterWritten) afterWritten();
  temporary.renameOver(target.file);
  syncFolder(target.file, path);
}

}  // namespace vn::detail
