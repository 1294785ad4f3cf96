#include "ClassDescription.hpp"

#include <set>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/handle.hpp>
#include <vantor/package.hpp>

#include "ValueText.hpp"

namespace vantor_cli {

namespace {

using nlohmann::ordered_json;
using vn::mi::HandleClass;

}  // namespace

// Walks the superclasses breadth first, with the result vector doubling as the work queue. If A
// names B and C, and both name D, the answer is A, B, C, D. A superclass that findClass does not
// know is skipped, and nothing above it is reached through it.
std::vector<HandleClass*> classLineage(HandleClass& cls) {
  std::vector<HandleClass*> classes = {&cls};
  std::set<const HandleClass*> seen = {&cls};
  // The loop goes by index because push_back may move the vector's storage and would invalidate
  // iterators.
  for (std::size_t i = 0; i < classes.size(); ++i)
    for (const vn::mi::SuperclassInfo& superclass : classes[i]->superclasses())
      if (HandleClass* parent = vn::mi::findClass(superclass.name);
          parent && seen.insert(parent).second)
        classes.push_back(parent);
  return classes;
}

namespace {

std::string access(const vn::mi::PropInfo& property) {
  if (property.getter && property.setter) return "read-write";
  return property.getter ? "read-only" : "write-only";
}

ordered_json describeProperty(const vn::mi::PropInfo& property, const HandleClass& owner,
                              const qvArray* object) {
  const bool offered = property.isOffered();
  const qvArray current = offered && object && property.getter
                              ? vn::mi::getProperty(*object, property.name)
                              : qvArray();
  const ValueType type =
      property.setter ? setterType(property, current) : inputType(property.getterType);
  // A property declared "any" takes any value; the class of what it holds now helps.
  const bool declaredAny = property.setterKind == vn::mi::ValueKind::Any && !type.list;
  const std::string typeText = !declaredAny ? typeName(type)
                               : current.type() == qvArray::Type::Object
                                   ? "any, now " + current.objectClass()
                                   : "any";
  ordered_json described = {
      {"name", property.name},      {"type", typeText},
      {"access", access(property)}, {"flags", vn::mi::propertyFlagWords(property.flags)},
      {"saved", property.saved},    {"offered", offered},
      {"declaredIn", owner.name()}};
  if (property.feature)
    described["feature"] = {{"name", property.feature->name()},
                            {"level", property.feature->level()}};
  if (!property.changeEvent.empty()) described["fires"] = property.changeEvent;
  if (offered) {
    if (std::vector<std::string> allowed = allowedValues(property, type, object); !allowed.empty())
      described["allowed"] = std::move(allowed);
  }
  return described;
}

}  // namespace

std::vector<std::string> allowedValues(const vn::mi::PropInfo& property, const ValueType& type,
                                       const qvArray* object) {
  std::vector<std::string> allowed;
  if (type.kind == vn::mi::ValueKind::Enum) {
    for (const obex::EnumValue& value : obex::findEnumType(type.typeText)->values)
      allowed.push_back(value.text);
    return allowed;
  }
  const std::string query = "allowed" + property.name + "s";
  const vn::mi::MethodInfo* method =
      object ? object->objectAt(0).getClass().findMethod(query) : nullptr;
  if (!method || method->inputs.size() != 1 ||
      method->outputs != std::vector<std::string>{vn::mi::kTypeStringVector})
    return allowed;
  for (const std::u16string& text : vn::mi::callMethod(query, {*object}).at(0).toTextVector())
    allowed.push_back(qvArray::text(text).toUtf8());
  return allowed;
}

std::string signature(const vn::mi::MethodInfo& method) {
  std::string text = method.name + "(";
  // Input 0 is the object, so the list starts at 1 and commas at 2: a method f with inputs object,
  // A and B and output C reads f(A, B) -> C, each type worded by typeName. Only the first output
  // is shown.
  for (std::size_t i = 1; i < method.inputs.size(); ++i)
    text += (i > 1 ? ", " : "") + typeName(inputType(method.inputs[i]));
  text += ")";
  if (method.outputs.empty() || method.outputs.front() == vn::mi::kTypeVoid) return text;
  return text + " -> " + typeName(inputType(method.outputs.front()));
}

namespace {

// Inherited members first, as the class system offers them; a redeclared property keeps its
// place and takes the subclass's record.
void addMembers(HandleClass& cls, const qvArray* object, ordered_json& described) {
  const std::vector<HandleClass*> classes = classLineage(cls);
  // Runs parallel to the "properties" array, which must be empty on entry: both grow together, so
  // an index found here is valid there.
  std::vector<std::string> propertyNames;
  for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
    for (const vn::mi::PropInfo& property : (*it)->properties()) {
      ordered_json entry = describeProperty(property, **it, object);
      const auto same = std::ranges::find(propertyNames, property.name);
      if (same == propertyNames.end()) {
        propertyNames.push_back(property.name);
        described["properties"].push_back(std::move(entry));
      } else {
        // If a superclass lists P and Q and the subclass redeclares P, the entry at index 0 is
        // replaced, now with the subclass as declaredIn, and Q stays at index 1.
        described["properties"][static_cast<std::size_t>(same - propertyNames.begin())] =
            std::move(entry);
      }
    }
    for (const vn::mi::MethodInfo& method : (*it)->methods())
      if (!method.isPrivateDelete)
        described["methods"].push_back({{"name", method.name},
                                        {"signature", signature(method)},
                                        {"declaredIn", (*it)->name()}});
    for (const vn::mi::EventInfo& event : (*it)->events())
      described["events"].push_back(event.name);
  }
}

}  // namespace

ordered_json describeObject(const qvArray& object) {
  // One object tells its own class and answers its allowed values; a list tells its class.
  const qvArray* one = object.numel() == 1 && object.objectRef(0).get() ? &object : nullptr;
  // A single element whose reference is null is treated like a list, since there is no object to
  // ask; its class is then looked up by name.
  HandleClass* cls = one ? &object.objectAt(0).getClass() : vn::mi::findClass(object.objectClass());
  if (!cls)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:mi", "UnknownClass", {object.objectClass()}));
  ordered_json superclasses = ordered_json::array();
  for (const vn::mi::SuperclassInfo& superclass : cls->superclasses())
    superclasses.push_back(superclass.name);
  // The arrays are created even when they stay empty, because printDescription iterates over them
  // and tests them without checking that the keys exist.
  ordered_json described = {{"class", cls->name()},
                            {"superclasses", superclasses},
                            {"properties", ordered_json::array()},
                            {"methods", ordered_json::array()},
                            {"events", ordered_json::array()}};
  addMembers(*cls, one, described);
  return described;
}

void printDescription(const ordered_json& described, std::ostream& out) {
  out << "class " << described["class"].get<std::string>();
  for (const auto& superclass : described["superclasses"])
    out << " < " << superclass.get<std::string>();
  out << "\nproperties:\n";
  for (const auto& property : described["properties"]) {
    out << "  " << property["name"].get<std::string>() << ": "
        << property["type"].get<std::string>() << "; " << property["access"].get<std::string>()
        << (property["saved"].get<bool>() ? ", saved" : "") << "; flags "
        << property["flags"].get<std::string>();
    if (property.contains("feature"))
      out << "; feature " << property["feature"]["name"].get<std::string>() << " at level "
          << property["feature"]["level"].get<int>()
          << (property["offered"].get<bool>() ? "" : ", not offered");
    if (property.contains("fires")) out << "; fires " << property["fires"].get<std::string>();
    if (property.contains("allowed")) {
      out << "; allowed";
      std::string separator = " ";
      for (const auto& value : property["allowed"]) {
        // dump() quotes and escapes the value, so an empty text or one with spaces stays readable:
        // allowed "a", "b c".
        out << separator << nlohmann::json(value.get<std::string>()).dump();
        separator = ", ";
      }
    }
    out << "\n";
  }
  out << "methods:\n";
  for (const auto& method : described["methods"])
    out << "  " << method["signature"].get<std::string>() << "\n";
  if (described["methods"].empty()) out << "  (none)\n";
  out << "events:\n";
  for (const auto& event : described["events"]) out << "  " << event.get<std::string>() << "\n";
  if (described["events"].empty()) out << "  (none)\n";
}

}  // namespace vantor_cli
