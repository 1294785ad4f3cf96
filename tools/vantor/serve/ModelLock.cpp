/*
 * Hands out the lock on the model as a guard, or raises once the wait has run out.
 */
#include "ModelLock.hpp"

#include <string>

namespace vantor_serve {

namespace {

// Whole seconds read as seconds: 30000 ms gives "30 s", 1500 ms gives "1500 ms".
std::string waited(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

}  // namespace

std::unique_lock<std::timed_mutex> ModelLock::hold() {
  std::unique_lock<std::timed_mutex> held(mutex_, std::defer_lock);
  if (!held.try_lock_for(wait_))
    throw ServerBusy("the model is busy with another request (waited " + waited(wait_) +
                     "); try again");
  return held;
}

}  // namespace vantor_serve
