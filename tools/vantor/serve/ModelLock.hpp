#pragma once

// The model and the class system are not thread-safe: the server's requests reach them one at a
// time, through one lock. A request that cannot have it within the wait is refused as busy.
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace vantor_serve {

class ServerBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ModelLock {
 public:
  explicit ModelLock(std::chrono::milliseconds wait) : wait_(wait) {}

  // Held while the returned guard lives; raises ServerBusy when the lock stays taken for the
  // whole wait.
  std::unique_lock<std::timed_mutex> hold();

 private:
  std::timed_mutex mutex_;
  std::chrono::milliseconds wait_;
};

}  // namespace vantor_serve
