/*
 * Extends the diagnostic of a refused value with the values that would be taken and the one
 * nearest to what was given. setPropertyOrSuggest acts while a property is being set and throws
 * the longer diagnostic itself. withSuggestions works on a diagnostic that was already raised and
 * returns a longer copy. In both the refusal's own items stay in front.
 */
#include "Suggestions.hpp"

#include <algorithm>

#include <vantor/package.hpp>

#include "ClassDescription.hpp"
#include "Words.hpp"

namespace vantor_cli {

namespace {

std::string quotedList(const std::vector<std::string>& values) {
  std::string list;
  for (const std::string& value : values) list += (list.empty() ? "\"" : ", \"") + value + "\"";
  return list;
}

std::string nearestText(const std::string& given, const std::vector<std::string>& values) {
  const std::string nearest = nearestName(given, values);
  return nearest.empty() ? "" : " Did you mean \"" + nearest + "\"?";
}

}  // namespace

void setPropertyOrSuggest(const qvArray& owner, const vn::mi::PropInfo& property,
                          const qvArray& value) {
  try {
    vn::mi::setProperty(owner, property.name, value);
  } catch (const vn::IException& refused) {
    // An InvalidEnumValue refusal goes on unchanged because withSuggestions can extend it later;
    // adding to it here could name the nearest value twice.
    if (!value.isText() || refused.diagnostic().has("vantor:mi:InvalidEnumValue")) throw;
    // A property without a getter cannot be read, so an empty value stands in for the current one.
    const qvArray current = property.getter ? vn::mi::getProperty(owner, property.name) : qvArray();
    const std::vector<std::string> allowed =
        allowedValues(property, setterType(property, current), &owner);
    const std::string given = value.toUtf8();
    // A text that is itself among the allowed values was refused for another reason, so the list
    // would not help.
    if (allowed.empty() || std::ranges::find(allowed, given) != allowed.end()) throw;
    vn::Diagnostic suggested = refused.diagnostic();
    suggested.append(vn::Diagnostic::create("vantor:cli", "AllowedValues",
                                            {quotedList(allowed), nearestText(given, allowed)}));
    vnsvThrowIExceptionFromDiagnostic(suggested);
  }
}

vn::Diagnostic withSuggestions(const vn::Diagnostic& diagnostic) {
  vn::Diagnostic suggested = diagnostic;
  // The loop reads the original while the copy grows, so appended items are not visited.
  for (const vn::DiagnosticItem& item : diagnostic.items()) {
    if (item.id() != "vantor:mi:InvalidEnumValue" || item.args.size() < 2) continue;
    const obex::EnumType* type = obex::findEnumType(item.args[1]);
    if (!type) continue;
    std::vector<std::string> texts;
    for (const obex::EnumValue& value : type->values) texts.push_back(value.text);
    // nearestText begins with a blank to follow a sentence. Here the text is a message of its own,
    // so substr(1) drops the blank.
    if (const std::string nearest = nearestText(item.args[0], texts); !nearest.empty())
      suggested.append(vn::Diagnostic::create("vantor:cli", "NearestValue", {nearest.substr(1)}));
  }
  return suggested;
}

}  // namespace vantor_cli
