#include "vantor/hostcalls.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/script.hpp"

namespace vn {

namespace detail {
ScopedCallRecorder* activeCallRecorder = nullptr;
}  // namespace detail

std::string HostCall::text() const {
  switch (kind) {
    case HostCallKind::Method:
      return className + "." + name;
    case HostCallKind::Constructor:
      return "new " + className;
    case HostCallKind::ScriptFunction:
      break;
  }
  return name;
}

ScopedCallRecorder::ScopedCallRecorder() : previous_(detail::activeCallRecorder) {
  detail::activeCallRecorder = this;
}

ScopedCallRecorder::~ScopedCallRecorder() { detail::activeCallRecorder = previous_; }

void ScopedCallRecorder::record(HostCall call) {
  // Few distinct sites, each met many times: a scan of the short list is the cheap way.
  if (std::ranges::find(calls_, call) == calls_.end()) calls_.push_back(std::move(call));
}

struct ScopedCallFailure::Replacement {
  std::optional<ScopedScriptFunction> function;
  std::optional<mi::ScopedMethodReplacement> method;
};

namespace {

[[noreturn]] void raiseInjected(const std::string& site) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:script", "InjectedFailure", {site}));
}

}  // namespace

ScopedCallFailure::ScopedCallFailure(const HostCall& call)
    : failed_(std::make_shared<int>(0)), replacement_(std::make_unique<Replacement>()) {
  const auto fail = [failed = failed_, site = call.text()]() -> std::vector<qvArray> {
    ++*failed;
    raiseInjected(site);
  };
  if (call.kind == HostCallKind::ScriptFunction) {
    replacement_->function.emplace(call.name,
                                   [fail](int, const std::vector<qvArray>&) { return fail(); });
  } else {
    replacement_->method.emplace(call.className, call.name,
                                 [fail](const std::vector<qvArray>&) { return fail(); });
  }
}

ScopedCallFailure::~ScopedCallFailure() = default;

}  // namespace vn
