/*
 * Turns a message id and its arguments into readable text, and carries the result as a thrown
 * exception or a logged warning. Diagnostic::create looks the id up in a catalogue merged from
 * four tables on first use, fills in the placeholders and stores the finished text in the item.
 * From there a diagnostic either travels inside an IException or joins the process-wide warning
 * log, which stays as it is until it is taken or cleared. An id missing from the catalogue is not
 * an error here: the text then consists of the id and the arguments.
 */
#include "vantor/diagnostic.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "diagnostics/catalog.hpp"

namespace vn {
namespace {

using Catalogue = std::map<std::string, const char*, std::less<>>;

// The map copies each id into a std::string key but keeps the text as the bare pointer from the
// table. The tables must therefore live as long as the program, as the constexpr arrays at
// namespace scope do.
void addEntries(Catalogue& catalogue, std::span<const detail::CatalogEntry> entries) {
  for (const auto& entry : entries) {
    // emplace leaves an existing entry alone and reports false in `second`, so a repeated id is
    // caught whether the two rows stand in one table or in two.
    if (!catalogue.emplace(entry.id, entry.text).second) {
      // Two parts of the system claim one message: a build defect, not an input error.
      std::fprintf(stderr, "vantor: message %s is defined twice in the catalogue\n", entry.id);
      // Stopping here means the order in which the tables are merged can never decide which of two
      // texts wins.
      std::abort();
    }
  }
}

// The one access to the merged table; catalogText searches it by the full "catalog:key" id.
const Catalogue& catalogue() {
  // A local static is initialised once, on the first call, even when several threads arrive
  // together. If building it throws, the next call tries again. A new table must be added to this
  // lambda, or its ids are treated as unknown.
  static const Catalogue merged = [] {
    Catalogue all;
    addEntries(all, detail::hostMessages());
    addEntries(all, detail::classSystemMessages());
    addEntries(all, detail::mappingMessages());
    addEntries(all, detail::codeGenerationMessages());
    return all;
  }();
  return merged;
}

// The argument number of a placeholder's inside ("{3}" gives 3); nullopt when it is none.
std::optional<std::size_t> placeholderIndex(std::string_view inside) {
  // The type is unsigned, so from_chars accepts neither "-1" nor "+1" as a number.
  std::size_t index = 0;
  const char* end = inside.data() + inside.size();
  const auto [stop, error] = std::from_chars(inside.data(), end, index);
  // The whole inside must be digits: "3x" stops before the end, "x" gives an error, and a number
  // too large for size_t gives an out-of-range error. Each of these makes the braces ordinary
  // text.
  if (inside.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return index;
}

// Replaces {n} by args[n]; a placeholder without an argument stays as written.
std::string render(std::string_view text, const std::vector<std::string>& args) {
  // Output is built apart from `text`, so an inserted argument is never scanned again: an argument
  // that itself contains "{0}" appears exactly as given.
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const auto open = text.find('{', pos);
    // With no "{" left, `close` also becomes npos, so the single test below ends the loop both for
    // plain text and for a "{" that is never closed. The tail is then copied unchanged.
    const auto close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) return out.append(text.substr(pos));
    out.append(text.substr(pos, open - pos));
    const auto index = placeholderIndex(text.substr(open + 1, close - open - 1));
    // The index is compared with the number of arguments before use: with two arguments, {0} and
    // {1} are replaced and {2} is kept.
    if (index && *index < args.size()) {
      out += args[*index];
      pos = close + 1;
    } else {
      // Only the "{" is copied and the search resumes right behind it, not behind the "}", so a
      // real placeholder further in is still found. With the argument "a", the text "{x{0}" first
      // yields "{", then "x", then "a", giving "{xa".
      out += '{';
      pos = open + 1;
    }
  }
}

// An unknown key still shows everything it was given.
std::string renderUnknown(const std::string& id, const std::vector<std::string>& args) {
  // The arguments are listed in one pair of parentheses: "a:b" with "x" and "y" gives "a:b (x,
  // y)", and without arguments just "a:b".
  std::string out = id;
  for (std::size_t i = 0; i < args.size(); ++i) {
    out += (i == 0 ? " (" : ", ") + args[i];
  }
  return args.empty() ? out : out + ")";
}

// Holds the warnings oldest first. The public functions below and vnsvReportAsWarning all work on
// this one vector, so taking or clearing the warnings does so for every user of the log.
std::vector<Diagnostic>& warningLog() {
  static std::vector<Diagnostic> log;
  return log;
}

}  // namespace

// Builds a diagnostic of exactly one item; several problems are collected by joining diagnostics
// with append. The text is rendered here, once, and the item keeps its id and arguments beside it,
// so has() can still match the id.
Diagnostic Diagnostic::create(std::string catalog, std::string key, std::vector<std::string> args) {
  DiagnosticItem item{std::move(catalog), std::move(key), std::move(args), {}};
  // The parameters have been moved from by now, so the look-up and the rendering must read the
  // item's own fields.
  const char* text = catalogText(item.catalog, item.key);
  item.message = text ? render(text, item.args) : renderUnknown(item.id(), item.args);
  Diagnostic diagnostic;
  diagnostic.items_.push_back(std::move(item));
  return diagnostic;
}

// Must be called from inside a catch handler: the bare `throw` raises the exception being handled
// again so that its type can be sorted out, and with none being handled it ends the program
// through std::terminate.
Diagnostic Diagnostic::fromCurrentException() {
  try {
    throw;
  } catch (const IException& e) {
    // The items pass through as they are, so the ids a caller may test with has() survive, which
    // they would not if only the text of what() were kept.
    return e.diagnostic();
  } catch (const std::bad_alloc&) {
    // Handlers are tried in order, and bad_alloc is itself a std::exception, so this one has to
    // stand before the general handler to be reported as OutOfMemory.
    return outOfMemory();
  } catch (const std::exception& e) {
    return create("vantor:internal", "UnexpectedError", {e.what()});
  } catch (...) {
    return create("vantor:internal", "UnexpectedError", {"an exception of unknown type"});
  }
}

Diagnostic Diagnostic::outOfMemory() { return create("vantor:internal", "OutOfMemory"); }

// Adds the other diagnostic's items behind the existing ones, so message() shows them in the order
// they were joined. `other` must be a different object, because a vector cannot insert a range of
// its own elements.
void Diagnostic::append(const Diagnostic& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

// Joins the stored texts with line breaks and none at the end: "a" and "b" give "a\nb", and a
// diagnostic without items gives an empty string.
std::string Diagnostic::message() const {
  std::string joined;
  for (const auto& item : items_) {
    if (!joined.empty()) joined += '\n';
    joined += item.message;
  }
  return joined;
}

// Compares whole ids such as "vantor:internal:OutOfMemory", not the bare key, and looks at every
// item, so an id brought in by append is found too.
bool Diagnostic::has(std::string_view id) const {
  for (const auto& item : items_) {
    if (item.id() == id) return true;
  }
  return false;
}

// what_ is computed from the member, as the parameter has already been moved from. Members are
// initialised in the order of their declaration, so diagnostic_ has to be declared before what_.
IException::IException(Diagnostic diagnostic)
    : diagnostic_(std::move(diagnostic)), what_(diagnostic_.message()) {}

// Gives nullptr for an id that no table holds, which create uses to choose the fallback text. The
// pointer leads into the message table itself: the caller does not own it, and the placeholders in
// it are not yet filled in.
const char* catalogText(std::string_view catalog, std::string_view key) {
  std::string id;
  id.reserve(catalog.size() + 1 + key.size());
  id.append(catalog).append(":").append(key);
  const auto found = catalogue().find(id);
  return found == catalogue().end() ? nullptr : found->second;
}

// The reference is to the live log: its contents change with the next report, and takeWarnings or
// clearWarnings empties it. Copy what has to outlast those calls.
const std::vector<Diagnostic>& warnings() { return warningLog(); }

// Hands the collected warnings to the caller and leaves an empty log behind in one step, so a
// warning is not delivered by two successive calls.
std::vector<Diagnostic> takeWarnings() { return std::exchange(warningLog(), {}); }

void clearWarnings() { warningLog().clear(); }

}  // namespace vn

// Does not return: the exception holds its own copy, so the caller's diagnostic may go out of
// scope during unwinding.
void vnsvThrowIExceptionFromDiagnostic(const vn::Diagnostic& diagnostic) {
  throw vn::IException(diagnostic);
}

// Stores a copy at the end of the log and returns normally, so the caller carries on. Equal
// warnings are not merged; each report adds an entry.
void vnsvReportAsWarning(const vn::Diagnostic& diagnostic) {
  vn::warningLog().push_back(diagnostic);
}

void gxlcg_assertion_failed(const char* sourcePath, int line, const std::string& message) {
  throw vn::IException(vn::Diagnostic::create("vantor:internal", "AssertionFailed",
                                              {sourcePath, std::to_string(line), message}));
}
