#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"

// The calls a plug-in makes into the host by name — script functions, methods of host classes,
// scripting constructors — recorded, or made to fail one at a time (docs/fault-injection.md).
namespace vn {

enum class HostCallKind : std::int32_t {
  ScriptFunction = 0,  // vnsvFEVAL and vnsvFEVAL_NoThrow by name
  Method = 1,          // vn::mi::callMethod of a class's method
  Constructor = 2,     // a class's constructor, by vn::mi::callMethod or vn::mi::construct
};

// One call site: a script function's name, or the qualified class name and, for a method, the
// method's name.
struct VANTOR_API HostCall {
  HostCallKind kind = HostCallKind::ScriptFunction;
  std::string className;  // empty for a script function
  std::string name;       // the function's or the method's name; empty for a constructor

  // "function", "Class.method" or "new Class", for messages and test names.
  std::string text() const;
  bool operator==(const HostCall&) const = default;
};

// Records every distinct call made while it lives, in the order first made. Scopes nest; the
// innermost one records.
class VANTOR_API ScopedCallRecorder {
 public:
  ScopedCallRecorder();
  ~ScopedCallRecorder();
  ScopedCallRecorder(const ScopedCallRecorder&) = delete;
  ScopedCallRecorder& operator=(const ScopedCallRecorder&) = delete;

  const std::vector<HostCall>& calls() const { return calls_; }
  void record(HostCall call);

 private:
  ScopedCallRecorder* previous_;
  std::vector<HostCall> calls_;
};

// Makes every call of one call site raise "vantor:script:InjectedFailure" while it lives, through
// ScopedScriptFunction or vn::mi::ScopedMethodReplacement, and counts the calls it failed.
class VANTOR_API ScopedCallFailure {
 public:
  explicit ScopedCallFailure(const HostCall& call);
  ~ScopedCallFailure();
  ScopedCallFailure(const ScopedCallFailure&) = delete;
  ScopedCallFailure& operator=(const ScopedCallFailure&) = delete;

  int failedCalls() const { return *failed_; }

 private:
  struct Replacement;
  std::shared_ptr<int> failed_;
  std::unique_ptr<Replacement> replacement_;
};

namespace detail {
// The recorder of the innermost ScopedCallRecorder, or null: the call paths test it with one
// branch.
VANTOR_API extern ScopedCallRecorder* activeCallRecorder;
}  // namespace detail

// Tells the active recorder, if any, of one call.
inline void noteHostCall(HostCallKind kind, std::string_view className, std::string_view name) {
  if (detail::activeCallRecorder) [[unlikely]]
    detail::activeCallRecorder->record({kind, std::string(className), std::string(name)});
}

}  // namespace vn
