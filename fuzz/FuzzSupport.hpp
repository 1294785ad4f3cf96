#pragma once

// What every fuzz target shares: a failed check is a finding, and so is an event fired that
// its object's class does not declare.
#include <cstdlib>
#include <string>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>
#include <vantor/modelfile.hpp>

namespace fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();
}

inline void abortOnUndeclaredEvents() {
  vn::mi::setStrictEventChecks([](const vn::Diagnostic&) { std::abort(); });
}

// A model file's text either is refused with a diagnostic, or loads and saves to a text that
// loads and saves to itself. Both texts are read as files of `folder`, where the model files
// they reference are looked for.
inline void checkRoundTrip(const std::string& text, const std::string& folder = ".") {
  std::string saved;
  try {
    saved = vn::modelToText(*vn::loadModelText(text, folder + "/fuzz.json"));
  } catch (const vn::IException& error) {
    check(!error.diagnostic().empty());
    vn::clearWarnings();
    return;
  }
  check(vn::modelToText(*vn::loadModelText(saved, folder + "/saved.json")) == saved);
  vn::clearWarnings();
}

}  // namespace fuzz
