/*
 * Shows the running phase of long work on one terminal line that is redrawn in place. A Phase
 * object reports its start and end to a single Reporter, whose thread sleeps until the line is
 * due. The mutex guards the state both sides share, and draw is called with it held.
 */
#include "Progress.hpp"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vantor_cli {

namespace {

using Clock = std::chrono::steady_clock;

// A thread that waits while a phase runs and redraws its line once a second after the delay.
class Reporter {
 public:
  Reporter(std::ostream& out, std::chrono::milliseconds after) : out_(out), after_(after) {
    // The thread starts in the constructor's body, when the mutex and the other members it uses
    // are ready.
    thread_ = std::thread([this] { watch(); });
  }
  ~Reporter() {
    {
      // Setting the flag under the lock keeps watch from missing the wake-up between its test and
      // its wait.
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  bool begin(const char* name) {
    const std::lock_guard lock(mutex_);
    if (phase_) return false;
    // Only the pointer is kept, so the name must outlive the phase.
    phase_ = name;
    started_ = Clock::now();
    announced_ = false;
    if (after_.count() == 0) draw(false);
    wake_.notify_all();
    return true;
  }

  void end() {
    const std::lock_guard lock(mutex_);
    if (announced_) draw(true);
    phase_ = nullptr;
    wake_.notify_all();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (!phase_) {
        wake_.wait(lock);
        continue;
      }
      // With a delay of 2 s the line first appears 2 s after the start, then is redrawn about each
      // second.
      const auto due = announced_ ? Clock::now() + std::chrono::seconds(1) : started_ + after_;
      const char* waitingFor = phase_;
      wake_.wait_until(lock, due);
      if (phase_ == waitingFor && !stopping_ && Clock::now() >= due) draw(false);
    }
  }

  // "vantor: load… 3 s" while it runs, "vantor: load: 3.2 s" when it ends.
  void draw(bool done) {
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    char time[32];
    std::snprintf(time, sizeof time, done ? ": %.1f s" : "\xe2\x80\xa6 %.0f s", seconds);
    // The carriage return goes back to the line's start, and the escape sequence clears what a
    // longer text left behind.
    out_ << "\rvantor: " << phase_ << time << "\x1b[K" << (done ? "\n" : "") << std::flush;
    announced_ = true;
  }

  std::ostream& out_;
  std::chrono::milliseconds after_;
  std::mutex mutex_;
  std::condition_variable wake_;
  const char* phase_ = nullptr;
  Clock::time_point started_;
  bool announced_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

std::optional<Reporter>& reporter() {
  static std::optional<Reporter> shown;
  return shown;
}

}  // namespace

void showProgress(std::ostream& out, std::chrono::milliseconds after) {
  reporter().reset();
  reporter().emplace(out, after);
}

void hideProgress() { reporter().reset(); }

Phase::Phase(const char* name) : shown_(reporter() && reporter()->begin(name)) {}

Phase::~Phase() {
  // A nested phase got false from begin, so it must not end the outer one.
  if (shown_ && reporter()) reporter()->end();
}

}  // namespace vantor_cli
