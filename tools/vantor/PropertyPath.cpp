#include "PropertyPath.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

namespace vantor_cli {

namespace {

[[noreturn]] void badPath(std::string_view path, const std::string& reason) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:cli", "BadPath", {std::string(path), reason}));
}

[[noreturn]] void badValue(const std::string& text, const std::string& wanted) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:cli", "BadValue", {text, wanted}));
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

PathStep parseStep(std::string_view path, std::string_view step) {
  const auto open = step.find('(');
  PathStep parsed{std::string(step.substr(0, open)), 0};
  if (parsed.property.empty() ||
      !std::all_of(parsed.property.begin(), parsed.property.end(), isNameChar))
    badPath(path, "'" + std::string(step) + "' is not a property name");
  if (open == std::string_view::npos) return parsed;
  const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed.index);
  if (step.back() != ')' || error != std::errc() || end != digits.data() + digits.size() ||
      parsed.index == 0)
    badPath(path, "an index is a number from 1 in parentheses, as in Name(1)");
  return parsed;
}

qvArray element(const qvArray& list, const PathStep& step) {
  if (list.type() != qvArray::Type::Object) badPath(step.property, "it is not a list of objects");
  if (step.index > list.numel())
    badPath(step.property, "index " + std::to_string(step.index) + " is past its " +
                               std::to_string(list.numel()) + " elements");
  return list.objectAt(step.index - 1).toM();
}

qvArray stepInto(const qvArray& object, const PathStep& step) {
  const qvArray value = vn::mi::getProperty(object, step.property);
  return step.index ? element(value, step) : value;
}

qvArray parseNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) badValue(text, "a number");
  return qvArray::scalar(value);
}

qvArray parseInteger(const std::string& text, const std::string& type) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) badValue(text, "an integer");
  if (type == vn::mi::kTypeUInt32) {
    if (value < 0 || value > UINT32_MAX) badValue(text, "an integer from 0 to 4294967295");
    return qvArray::uint32(static_cast<std::uint32_t>(value));
  }
  if (value < INT32_MIN || value > INT32_MAX) badValue(text, "a 32-bit integer");
  return qvArray::int32(static_cast<std::int32_t>(value));
}

qvArray parseLogical(const std::string& text) {
  if (text == "true" || text == "1") return qvArray::logical(true);
  if (text == "false" || text == "0") return qvArray::logical(false);
  badValue(text, "true or false");
}

}  // namespace

std::vector<PathStep> parsePath(std::string_view path) {
  std::vector<PathStep> steps;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t dot = std::min(path.find('.', start), path.size());
    steps.push_back(parseStep(path, path.substr(start, dot - start)));
    start = dot + 1;
  }
  return steps;
}

qvArray valueAt(const qvArray& object, const std::vector<PathStep>& path) {
  qvArray value = object;
  for (const PathStep& step : path) value = stepInto(value, step);
  return value;
}

void setValueAt(const qvArray& object, const std::vector<PathStep>& path, const std::string& text) {
  const PathStep& last = path.back();
  if (last.index) badPath(last.property, "a list element cannot be set; set a property of it");
  const qvArray owner = valueAt(object, {path.begin(), path.end() - 1});
  const qvArray current = vn::mi::getProperty(owner, last.property);
  const std::string kind = current.type() == qvArray::Type::Logical  ? vn::mi::kTypeLogical
                           : current.type() == qvArray::Type::Double ? vn::mi::kTypeDouble
                                                                     : vn::mi::kTypeChar;
  vn::mi::setProperty(owner, last.property, valueFromText(text, kind));
}

qvArray valueFromText(const std::string& text, const std::string& type) {
  if (type == vn::mi::kTypeDouble) return parseNumber(text);
  if (type == vn::mi::kTypeInt32 || type == vn::mi::kTypeUInt32) return parseInteger(text, type);
  if (type == vn::mi::kTypeLogical) return parseLogical(text);
  return qvArray::text(std::string_view(text));
}

}  // namespace vantor_cli
