#pragma once

// What every fuzz target shares: a failed check is a finding, and so is an event fired that
// its object's class does not declare.
#include <cstdlib>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>

namespace fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();
}

inline void abortOnUndeclaredEvents() {
  vn::mi::setStrictEventChecks([](const vn::Diagnostic&) { std::abort(); });
}

}  // namespace fuzz
