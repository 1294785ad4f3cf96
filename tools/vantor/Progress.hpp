#pragma once

// Progress of long work on standard error: a phase (read, load, sync, compile, write) that has
// run for a while is named with the seconds it has taken, and its time is given when it ends.
// Off unless the command line turns it on (a terminal on standard error, no --quiet), so that
// the Python module and pipes stay quiet.
#include <chrono>
#include <ostream>

namespace vantor_cli {

// Shows phases that last longer than `after` on `out` from now on; a zero delay shows every
// phase as it starts.
void showProgress(std::ostream& out, std::chrono::milliseconds after);
void hideProgress();

// One phase of work, shown while it lasts when progress is shown. Phases do not nest: one that
// starts inside another is not shown.
class Phase {
 public:
  explicit Phase(const char* name);
  ~Phase();
  Phase(const Phase&) = delete;
  Phase& operator=(const Phase&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace vantor_cli
