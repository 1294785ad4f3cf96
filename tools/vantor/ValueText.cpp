/*
 * Turns typed text into qvArray values and type descriptions into words. A type starts as a
 * declared type text (inputType) or as a property with its current value (setterType), and both
 * give the ValueType by which valueFromText picks a reader. The readers share no state: each
 * returns a value or raises a diagnostic built from the text, the target and what was expected.
 * typeWords and typeName render the same ValueType for messages and listings.
 */
#include "ValueText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>
#include <vantor/package.hpp>
#include <vantor/savedform.hpp>

#include "PackageListing.hpp"
#include "PropertyPath.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

using vn::mi::ValueKind;

// newObject cuts the class name by this prefix's length, so it relies on its caller having matched
// the prefix first.
constexpr std::string_view kNewPrefix = "new:";

// Always throws, which is what lets logicalFrom end without a return after its last check.
[[noreturn]] void badValue(const std::string& text, const ValueTarget& target,
                           const std::string& expected, const std::string& suggestion = "") {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:cli", "BadValue", {text, target.name, expected, suggestion}));
}

// The whole text is one number; a leading '+' is allowed as people write it.
template <class Number>
bool parsesWhole(const std::string& text, Number& number) {
  // std::from_chars rejects a leading '+', so "+5" is read from the '5'. A lone "+" keeps its sign
  // and fails, and so does "+-5", which would otherwise pass as -5.
  const char* begin = text.data() + (text.starts_with('+') && text.size() > 1 && text[1] != '-');
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), number);
  // Both checks are needed: "12abc" converts without error but stops at the 'a', and a number too
  // large for the type consumes its digits but sets the error.
  return error == std::errc() && end == text.data() + text.size();
}

qvArray doubleFrom(const std::string& text, const ValueTarget& target) {
  double number = 0;
  // std::from_chars accepts "inf" and "nan" for a double, so parsing alone does not keep them out.
  if (!parsesWhole(text, number) || !std::isfinite(number))
    badValue(text, target, "a finite number");
  return qvArray::scalar(number);
}

// Reads any 32-bit Integer through a wider type, so that a value out of range is reported instead
// of wrapped: "-1" for uint32 parses as -1 and fails against the minimum 0. "1.5" fails earlier,
// as parsing stops at the point.
template <class Integer>
Integer integerFrom(const std::string& text, const ValueTarget& target) {
  long long number = 0;
  if (!parsesWhole(text, number) || number < std::numeric_limits<Integer>::min() ||
      number > std::numeric_limits<Integer>::max())
    badValue(text, target,
             "a whole number from " + std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                 std::to_string(std::numeric_limits<Integer>::max()));
  return static_cast<Integer>(number);
}

// The match is exact: "True" or "yes" is refused.
qvArray logicalFrom(const std::string& text, const ValueTarget& target) {
  if (text == "true" || text == "1") return qvArray::logical(true);
  if (text == "false" || text == "0") return qvArray::logical(false);
  badValue(text, target, "true or false");
}

// Empty when no enumeration has this name.
std::vector<std::string> enumTexts(const std::string& typeText) {
  std::vector<std::string> texts;
  if (const obex::EnumType* type = obex::findEnumType(typeText))
    for (const obex::EnumValue& value : type->values) texts.push_back(value.text);
  return texts;
}

std::string quotedList(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "\"" : ", \"") + text + "\"";
  return list;
}

// The text must equal a value exactly, letter case included. didYouMean ignores case, so a value
// typed in the wrong case is refused but suggested. The result carries the value's text, not a
// number.
qvArray enumFrom(const std::string& text, const ValueType& type, const ValueTarget& target) {
  const std::vector<std::string> texts = enumTexts(type.typeText);
  if (std::ranges::find(texts, text) == texts.end())
    badValue(text, target, typeWords(type), didYouMean(text, texts));
  return qvArray::text(std::string_view(text));
}

// Drops the '@' and follows the rest from root; the full text, '@' included, goes to
// requireObjects.
qvArray objectAtPath(const std::string& text, const qvArray& root) {
  const qvArray value = valueAt(root, parsePath(std::string_view(text).substr(1)));
  requireObjects(value, text);
  return value;
}

// Splits at the first '{': in "new:C{}" the brace is at 5 and the prefix is 4 long, so the class
// name is the 1 character between. The saved form keeps its opening brace.
qvArray newObject(const std::string& text, const ValueTarget& target) {
  const std::size_t brace = text.find('{');
  if (brace == std::string::npos)
    badValue(text, target, "new:CLASS{JSON}, the class's saved properties in braces");
  const std::string className = qualifiedClassName(
      std::string_view(text).substr(kNewPrefix.size(), brace - kNewPrefix.size()));
  return vn::newObjectFromSavedForm(className, std::string_view(text).substr(brace), target.name);
}

// Tells the object forms from plain text where the type is "any". These forms must match the ones
// objectFrom reads.
bool namesObject(const std::string& text) {
  return text == "null" || text.starts_with('@') || text.starts_with(kNewPrefix);
}

qvArray objectFrom(const std::string& text, const ValueType& type, const qvArray& root,
                   const ValueTarget& target) {
  // A class type gives an empty 0-by-0 array of that class, so the class is kept; "any" gives a
  // default qvArray. A list does not take "null" and ends in the ObjectExpected diagnostic.
  if (text == "null" && !type.list)
    return type.kind == ValueKind::Object ? qvArray::objects(type.typeText, 0, 0) : qvArray();
  if (text.starts_with('@')) return objectAtPath(text, root);
  if (text.starts_with(kNewPrefix)) return newObject(text, target);
  const std::string give = type.list ? "@PATH for an object of the model or new:CLASS{JSON} for "
                                       "a new one, which the list takes as its class decides"
                                     : "null for none, @PATH for an object of the model or "
                                       "new:CLASS{JSON} for a new one";
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
      "vantor:cli", "ObjectExpected",
      {text, target.name, (target.isArgument ? "takes " : "holds ") + typeWords(type), give}));
}

// Types without a case of their own count as narrow text, so what is typed for them is kept as
// text.
ValueKind kindOfValue(const qvArray& value) {
  switch (value.type()) {
    case qvArray::Type::Double:
      return ValueKind::Double;
    case qvArray::Type::Logical:
      return ValueKind::Logical;
    case qvArray::Type::Int32:
      return ValueKind::Int32;
    case qvArray::Type::UInt32:
      return ValueKind::UInt32;
    case qvArray::Type::Object:
      return ValueKind::Object;
    default:
      return ValueKind::NarrowText;
  }
}

}  // namespace

ValueType inputType(const std::string& typeText) {
  using vn::mi::kTypeAny;
  // Checked before the enumeration and class lookups, so these names win over either.
  const std::pair<const char*, ValueKind> kTexts[] = {{vn::mi::kTypeInt32, ValueKind::Int32},
                                                      {vn::mi::kTypeUInt32, ValueKind::UInt32},
                                                      {vn::mi::kTypeDouble, ValueKind::Double},
                                                      {vn::mi::kTypeLogical, ValueKind::Logical},
                                                      {vn::mi::kTypeChar, ValueKind::NarrowText},
                                                      {vn::mi::kTypeString, ValueKind::WideText},
                                                      {kTypeAny, ValueKind::Any}};
  for (const auto& [text, kind] : kTexts)
    if (typeText == text) return {kind, typeText};
  if (obex::findEnumType(typeText)) return {ValueKind::Enum, typeText};
  if (vn::mi::findClass(typeText)) return {ValueKind::Object, typeText};
  return {ValueKind::Unknown, typeText};
}

// The declared type decides unless it is "any" or unknown; only then is the current value
// consulted.
ValueType setterType(const vn::mi::PropInfo& property, const qvArray& current) {
  ValueType type = property.setterKind == ValueKind::Unknown
                       ? inputType(property.setterType)
                       : ValueType{property.setterKind, property.setterType};
  if (type.kind != ValueKind::Any && type.kind != ValueKind::Unknown) return type;
  // An "any" property takes the kind of value it holds.
  type.kind = kindOfValue(current);
  type.typeText = type.kind == ValueKind::Object ? current.objectClass() : type.typeText;
  type.list = property.holdsList;
  // Comes last because a list overrides the kind inferred from the current value.
  if (type.list) type.kind = ValueKind::Object;
  return type;
}

// An unknown type is described by its raw type text.
std::string typeWords(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::Int32:
      return "int32";
    case ValueKind::UInt32:
      return "uint32";
    case ValueKind::Double:
      return "double";
    case ValueKind::Logical:
      return "logical";
    case ValueKind::NarrowText:
    case ValueKind::WideText:
      return "text";
    case ValueKind::Enum:
      return "one of " + quotedList(enumTexts(type.typeText));
    case ValueKind::Object:
      if (type.list)
        return type.typeText.empty() ? "a list of objects"
                                     : "a list of " + type.typeText + " objects";
      return "an object of class " + type.typeText;
    case ValueKind::Any:
      return "any value";
    case ValueKind::Unknown:
      break;
  }
  return type.typeText;
}

// Names an enumeration instead of listing its values; the plain kinds share typeWords' wording.
std::string typeName(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::Enum:
      return type.typeText;
    case ValueKind::Object:
      if (!type.list) return type.typeText;
      return type.typeText.empty() ? "list" : "list of " + type.typeText;
    case ValueKind::Any:
      return "any";
    case ValueKind::Unknown:
      return type.typeText == vn::mi::kTypeStringVector ? "texts" : type.typeText;
    default:
      return typeWords(type);
  }
}

qvArray valueFromText(const std::string& text, const ValueType& type, const qvArray& root,
                      const ValueTarget& target) {
  switch (type.kind) {
    case ValueKind::Int32:
      return qvArray::int32(integerFrom<std::int32_t>(text, target));
    case ValueKind::UInt32:
      return qvArray::uint32(integerFrom<std::uint32_t>(text, target));
    case ValueKind::Double:
      return doubleFrom(text, target);
    case ValueKind::Logical:
      return logicalFrom(text, target);
    case ValueKind::Enum:
      return enumFrom(text, type, target);
    case ValueKind::Object:
      return objectFrom(text, type, root, target);
    case ValueKind::Any:
      // Without an object form, text for "any" stays text: "5" becomes the text "5", not a number.
      if (namesObject(text)) return objectFrom(text, type, root, target);
      break;
    default:
      break;
  }
  return qvArray::text(std::string_view(text));
}

}  // namespace vantor_cli
