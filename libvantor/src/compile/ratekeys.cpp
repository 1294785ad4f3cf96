/*
 * Writes the text keys of rates and recognises them again. Writers and recogniser share the
 * prefixes and the shortest number form, so a text passes only when it is spelled exactly as a
 * writer would spell it.
 */
#include "compile/ratekeys.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "compile/decimal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

constexpr std::string_view kPeriodic = "periodic ";
constexpr std::string_view kPartition = "partition ";
constexpr std::string_view kEvent = "event ";

std::optional<double> shortestNumber(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Formatting the value again rejects other spellings of the same number: "0.10" parses, but its
  // shortest form is "0.1", so it is no key.
  if (shortestText(value) != text) return std::nullopt;
  return value;
}

bool isPeriodicKey(std::string_view rest) {
  const std::size_t blank = rest.find(' ');
  // Without a blank, substr(0, npos) takes the whole rest as the period.
  const auto period = shortestNumber(rest.substr(0, blank));
  if (blank == std::string_view::npos) return period && *period > 0.0;
  const auto offset = shortestNumber(rest.substr(blank + 1));
  // A written offset of 0 is refused because periodicKey leaves it out: "periodic 1" is a key,
  // "periodic 1 0" is not.
  return period && offset && VNSampleTime{*period, *offset}.kind() == VN_SAMPLE_TIME_DISCRETE &&
         *offset != 0.0;
}

bool isNamedKey(std::string_view rest) {
  try {
    return isIdentifier(utf8ToUtf16(rest));
  } catch (const IException&) {
    // Text whose conversion raises an IException is simply no key; the caller gets an answer, not
    // an exception.
    return false;
  }
}

}  // namespace

std::string continuousKey() { return "continuous"; }

std::string triggeredKey() { return "triggered"; }

std::string periodicKey(const VNSampleTime& sampleTime) {
  std::string key = std::string(kPeriodic) + shortestText(sampleTime.period);
  // -0.0 compares equal to 0.0, so it is left out too.
  if (sampleTime.offset != 0.0) key += " " + shortestText(sampleTime.offset);
  return key;
}

std::string partitionKey(std::u16string_view name) {
  return std::string(kPartition) + utf16ToUtf8(name);
}

std::string eventKey(std::u16string_view identifier) {
  return std::string(kEvent) + utf16ToUtf8(identifier);
}

bool isTaskIdentifierKey(std::string_view key) {
  if (key == continuousKey() || key == triggeredKey()) return true;
  if (key.starts_with(kPeriodic)) return isPeriodicKey(key.substr(kPeriodic.size()));
  if (key.starts_with(kPartition)) return isNamedKey(key.substr(kPartition.size()));
  if (key.starts_with(kEvent)) return isNamedKey(key.substr(kEvent.size()));
  return false;
}

bool isIdentifier(std::u16string_view name) {
  const auto isLetter = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  const auto isWordChar = [&](char16_t c) { return isLetter(c) || (c >= u'0' && c <= u'9'); };
  return !name.empty() && isLetter(name.front()) && std::ranges::all_of(name, isWordChar);
}

}  // namespace vn::detail
