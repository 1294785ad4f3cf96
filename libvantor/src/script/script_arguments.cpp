#include "script/script_arguments.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace vn::detail {

namespace {

std::string shown(const qvArray& value) {
  if (!value.isNumeric() || value.numel() != 1)
    return "a value of class '" + value.className() + "'";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value.toDouble());
  return buffer;
}

}  // namespace

void checkArgumentCount(std::string_view function, const std::vector<qvArray>& args,
                        std::initializer_list<std::size_t> allowed) {
  if (std::find(allowed.begin(), allowed.end(), args.size()) != allowed.end()) return;
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
      "vantor:script", "WrongArgumentCount",
      {std::string(function), std::to_string(*allowed.begin()), std::to_string(args.size())}));
}

void checkArgumentCount(std::string_view function, const std::vector<qvArray>& args,
                        std::size_t count) {
  checkArgumentCount(function, args, {count});
}

std::string textArgument(const qvArray& value) { return value.toUtf8(); }

std::size_t argumentNumber(std::string_view function, const qvArray& value) {
  const bool whole = value.isNumeric() && value.numel() == 1 && value.toDouble() >= 1.0 &&
                     value.toDouble() <= static_cast<double>(INT32_MAX) &&
                     std::floor(value.toDouble()) == value.toDouble();
  if (!whole) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
        "tessaldictionary:mapping", "BadArgumentNumber", {std::string(function), shown(value)}));
  }
  return static_cast<std::size_t>(value.toDouble());
}

VNRootBD& modelArgument(std::string_view function, const qvArray& value) {
  VNRootBD* model =
      value.isNumeric() && value.numel() == 1 ? Handle2RootBD(value.toDouble()) : nullptr;
  if (!model) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("tessaldictionary:mapping", "NotAModel",
                                                         {std::string(function), shown(value)}));
  }
  return *model;
}

}  // namespace vn::detail
