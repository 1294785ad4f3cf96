#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"

namespace vnu {

// A release of the host: whole numbers joined by dots ("7.1"). Versions compare number by
// number, a missing number counting as 0: "7.1" == "7.1.0" < "7.1.1" < "7.2" < "7.10". A number
// may have any count of digits; none is cut to fit a machine word.
class VANTOR_API VantorVersion {
 public:
  // No version: what a model built in code, or a file that records none, has.
  VantorVersion() = default;
  // The version a text writes; nullopt for a text that is not numbers joined by dots.
  static std::optional<VantorVersion> parse(std::string_view text);

  bool isValid() const { return valid_; }
  // The text it was read from ("" for no version).
  const std::string& text() const { return text_; }

  // Only valid versions are ordered among themselves; no version comes before every one.
  friend VANTOR_API std::strong_ordering operator<=>(const VantorVersion& a,
                                                     const VantorVersion& b);
  friend bool operator==(const VantorVersion& a, const VantorVersion& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }

 private:
  std::string text_;
  // Each number's digits without leading zeros ("" for 0), trailing zeros left out.
  std::vector<std::string> numbers_;
  bool valid_ = false;
};

}  // namespace vnu
