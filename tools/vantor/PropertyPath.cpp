/*
 * Reads property paths such as List(1).Name and follows them through objects. parsePath turns the
 * text into steps without looking at any object; valueAt then takes the steps one at a time, each
 * looked up among the properties its object's class offers. Errors in the text and in the walk are
 * both raised as diagnostics.
 */
#include "PropertyPath.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/handle.hpp>

#include "Words.hpp"

namespace vantor_cli {

namespace {

[[noreturn]] void badPath(std::string_view path, const std::string& reason) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:cli", "BadPath", {std::string(path), reason}));
}

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits a step into name and index. An index of 0 stands for "no index", which is why a written
// Name(0) is refused.
PathStep parseStep(std::string_view path, std::string_view step) {
  const auto open = step.find('(');
  PathStep parsed{std::string(step.substr(0, open)), 0};
  if (parsed.property.empty() || !std::ranges::all_of(parsed.property, isNameChar))
    badPath(path, "'" + std::string(step) + "' is not a property name");
  if (open == std::string_view::npos) return parsed;
  // Takes what lies between the parentheses: for Name(12) `open` is 4 and the size 8, so 2
  // characters are read. For "Name(" the length wraps around, substr cuts it to the empty rest,
  // and from_chars reports an error.
  const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed.index);
  // Checking `end` refuses trailing characters, as in Name(1x), where from_chars would stop after
  // the 1 without an error.
  if (step.back() != ')' || error != std::errc() || end != digits.data() + digits.size() ||
      parsed.index == 0)
    badPath(path, "an index is a number from 1 in parentheses, as in Name(1)");
  return parsed;
}

qvArray element(const qvArray& list, const PathStep& step) {
  if (list.type() != qvArray::Type::Object) badPath(step.property, "it is not a list of objects");
  if (const std::size_t size = list.numel(); step.index > size)
    badPath(step.property, "index " + std::to_string(step.index) +
                               " is past the end of the list, which holds " +
                               (size == 0   ? std::string("nothing")
                                : size == 1 ? std::string("1 object")
                                            : std::to_string(size) + " objects"));
  // Paths count from 1 and objectAt from 0.
  return list.objectAt(step.index - 1).toM();
}

// An object to read a property of: one object, not a list of several or none.
const vn::mi::Handle& oneObject(const qvArray& value, std::string_view property) {
  if (value.type() != qvArray::Type::Object)
    badPath(property, "it is read from a value of class " + value.className() + ", not an object");
  if (value.numel() != 1)
    badPath(property, "it is read from " + std::to_string(value.numel()) +
                          " objects; choose one with an index, as in List(1)");
  return value.objectAt(0);
}

qvArray stepInto(const qvArray& object, const PathStep& step) {
  // offeredProperty comes first, so an unknown name raises with suggestions before any value is
  // read.
  const qvArray value = vn::mi::getProperty(object, offeredProperty(object, step.property).name);
  return step.index ? element(value, step) : value;
}

}  // namespace

std::vector<PathStep> parsePath(std::string_view path) {
  std::vector<PathStep> steps;
  if (path.empty()) return steps;
  std::size_t start = 0;
  // `<=` lets a path that ends in a dot yield one more, empty step, which parseStep refuses. For
  // "A.B" the starts are 0 and 2, and 4 ends the loop.
  while (start <= path.size()) {
    const std::size_t dot = std::min(path.find('.', start), path.size());
    steps.push_back(parseStep(path, path.substr(start, dot - start)));
    start = dot + 1;
  }
  return steps;
}

std::pair<std::vector<PathStep>, std::string> parseMemberPath(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  const std::string_view member = dot == std::string_view::npos ? text : text.substr(dot + 1);
  // The member takes no index, so a text ending in parentheses is refused here.
  if (member.empty() || !std::ranges::all_of(member, isNameChar))
    badPath(text, "it does not end in a method name");
  return {parsePath(dot == std::string_view::npos ? std::string_view() : text.substr(0, dot)),
          std::string(member)};
}

const vn::mi::PropInfo& offeredProperty(const qvArray& object, std::string_view name) {
  vn::mi::HandleClass& cls = oneObject(object, name).getClass();
  const vn::mi::PropInfo* property = cls.findProperty(name);
  // A property that exists but is switched off gets its own message naming the feature, rather
  // than being reported as unknown.
  if (property && !property->isOffered())
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:mi", "PropertyNotOffered",
                               {property->name, cls.name(), property->feature->name()}));
  if (property) return *property;
  std::vector<std::string> offered;
  for (const vn::mi::PropInfo* candidate : cls.offeredProperties())
    offered.push_back(candidate->name);
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
      "vantor:cli", "UnknownProperty", {std::string(name), cls.name(), didYouMean(name, offered)}));
}

void requireObjects(const qvArray& value, const std::string& what) {
  if (value.type() != qvArray::Type::Object)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:cli", "NotAnObject", {what, value.className()}));
}

qvArray valueAt(const qvArray& object, const std::vector<PathStep>& path) {
  qvArray value = object;
  // Each step reads from the value of the one before, so a list in the middle of a path needs an
  // index unless it holds exactly one object.
  for (const PathStep& step : path) value = stepInto(value, step);
  return value;
}

// Gives the declaration of the property the path ends in, or nullptr for an empty path. The last
// property's value is not read; only the steps before it are followed to find its owner.
const vn::mi::PropInfo* lastProperty(const qvArray& object, const std::vector<PathStep>& path) {
  if (path.empty()) return nullptr;
  const qvArray owner = valueAt(object, {path.begin(), path.end() - 1});
  return &offeredProperty(owner, path.back().property);
}

}  // namespace vantor_cli
