#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"

namespace vn {

// One message of a diagnostic: where it comes from in the catalogue and its rendered text.
struct DiagnosticItem {
  std::string catalog;  // e.g. "tessaldictionary:mapping"
  std::string key;      // e.g. "CannotConfigureClassMemoryType"
  std::vector<std::string> args;
  std::string message;  // the catalogue text with {0}, {1}, ... replaced by the arguments

  std::string id() const { return catalog + ":" + key; }
};

// A diagnostic is a list of items; most hold one.
class VANTOR_API Diagnostic {
 public:
  Diagnostic() = default;

  // Renders the catalogue text of catalog:key with the arguments.
  static Diagnostic create(std::string catalog, std::string key,
                           std::vector<std::string> args = {});
  // The exception being handled, as a diagnostic (IException keeps its items).
  static Diagnostic fromCurrentException();
  static Diagnostic outOfMemory();

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  const std::vector<DiagnosticItem>& items() const { return items_; }
  const DiagnosticItem& front() const { return items_.front(); }
  void append(const Diagnostic& other);
  // The messages joined by newlines.
  std::string message() const;
  // True when any item has this "catalog:key" identifier.
  bool has(std::string_view id) const;

 private:
  std::vector<DiagnosticItem> items_;
};

class VANTOR_API IException : public std::exception {
 public:
  explicit IException(Diagnostic diagnostic);
  const char* what() const noexcept override { return what_.c_str(); }
  const Diagnostic& diagnostic() const { return diagnostic_; }

 private:
  Diagnostic diagnostic_;
  std::string what_;
};

// The message catalogue: English texts for every catalog:key the system raises.
// Returns nullptr for an unknown key.
VANTOR_API const char* catalogText(std::string_view catalog, std::string_view key);

// Warnings reported through vnsvReportAsWarning, oldest first.
VANTOR_API const std::vector<Diagnostic>& warnings();
VANTOR_API std::vector<Diagnostic> takeWarnings();
VANTOR_API void clearWarnings();

}  // namespace vn

[[noreturn]] VANTOR_API void vnsvThrowIExceptionFromDiagnostic(const vn::Diagnostic& diagnostic);
VANTOR_API void vnsvReportAsWarning(const vn::Diagnostic& diagnostic);
// Internal consistency failure: raises "vantor:internal:AssertionFailed" naming path and line.
[[noreturn]] VANTOR_API void gxlcg_assertion_failed(const char* sourcePath, int line,
                                                    const std::string& message);
