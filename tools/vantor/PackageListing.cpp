/*
 * Turns the class system's records of one package into JSON and prints that JSON as text.
 * describePackage collects classes, enums and functions through the describe helpers, while
 * printPackage works from the JSON alone. The keys and value types written by the one side must
 * therefore match what the other reads. loadPackage serves both the description and the lookup of
 * short class names.
 */
#include "PackageListing.hpp"

#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/package.hpp>

namespace vantor_cli {

namespace {

using nlohmann::ordered_json;

constexpr const char* kPackageName = "CppModelMapping";

// The separator goes in only once there is text before it: "a" and "b" give "a, b", an empty list
// gives "", and empty parts at the front leave no comma.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// The declared type wins, and the getter's type fills in when none is declared. A property without
// a feature gets a JSON null, which printClass tests for before reading a string.
ordered_json describeProperty(const vn::mi::PropInfo& property) {
  return {{"name", property.name},
          {"type", property.type.empty() ? property.getterType : property.type},
          {"flags", property.flags},
          {"feature", property.feature ? ordered_json(property.feature->name()) : ordered_json()}};
}

// Inputs stay an array but outputs become one text, so printClass joins the former and prints the
// latter as it is. A method without outputs has "" here.
ordered_json describeMethod(const vn::mi::MethodInfo& method) {
  return {{"name", method.name}, {"inputs", method.inputs}, {"output", joined(method.outputs)}};
}

ordered_json describeClass(vn::mi::HandleClass& cls) {
  ordered_json properties = ordered_json::array(), methods = ordered_json::array(),
               events = ordered_json::array();
  for (const vn::mi::PropInfo& property : cls.properties())
    properties.push_back(describeProperty(property));
  for (const vn::mi::MethodInfo& method : cls.methods()) methods.push_back(describeMethod(method));
  for (const vn::mi::EventInfo& event : cls.events()) events.push_back(event.name);
  const auto& supers = cls.superclasses();
  // Only the first superclass is reported, and a class without one gets null. Further superclasses
  // would not show in either output form.
  return {{"name", cls.name()},
          {"superclass", supers.empty() ? ordered_json() : ordered_json(supers.front().name)},
          {"properties", properties},
          {"methods", methods},
          {"events", events}};
}

ordered_json describeEnum(const obex::EnumType& type) {
  ordered_json values = ordered_json::array();
  // The nested braces hold two name and value pairs, which the JSON library takes as an object, so
  // each enum value becomes one object in the array.
  for (const obex::EnumValue& value : type.values)
    values.push_back({{"value", value.value}, {"text", value.text}});
  return {{"name", type.name}, {"values", values}};
}

ordered_json describeFunction(const obex::COSMethodInfo& function) {
  return {{"name", function.name}, {"argument", joined(function.signature.inputs)}};
}

// Expects an object made by describeClass: [] on a constant JSON object does not add a missing
// key, so every key read here must exist. A class A with superclass B starts as "class A < B".
void printClass(const ordered_json& cls, std::ostream& out) {
  out << "class " << cls["name"].get<std::string>();
  if (!cls["superclass"].is_null()) out << " < " << cls["superclass"].get<std::string>();
  out << "\n";
  for (const auto& property : cls["properties"]) {
    out << "  property " << property["name"].get<std::string>() << " : "
        << property["type"].get<std::string>() << "  flags " << property["flags"].get<int>();
    if (!property["feature"].is_null())
      out << "  feature " << property["feature"].get<std::string>();
    out << "\n";
  }
  // Inputs "a" and "b" with output "c" print as "(a, b) -> c" after the method's name.
  for (const auto& method : cls["methods"])
    out << "  method " << method["name"].get<std::string>() << "("
        << joined(method["inputs"].get<std::vector<std::string>>()) << ") -> "
        << method["output"].get<std::string>() << "\n";
  for (const auto& event : cls["events"]) out << "  event " << event.get<std::string>() << "\n";
}

}  // namespace

obex::COSPackage& loadPackage() {
  obex::COSPackage* root = vnsvGetVantorCOSPackage();
  // A missing root and a missing sub-package both end as null, so one diagnostic covers the two
  // cases. The caller gets a reference and does not own the package.
  obex::COSPackage* package = root ? root->loadSubPackage(kPackageName) : nullptr;
  if (!package)
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:cli", "PackageNotFound", {std::string("Vantor.") + kPackageName}));
  return *package;
}

ordered_json describePackage() {
  obex::COSPackage& package = loadPackage();
  ordered_json classes = ordered_json::array(), enums = ordered_json::array(),
               functions = ordered_json::array();
  for (const obex::PackageClassEntry& entry : package.classes())
    classes.push_back(describeClass(*entry.handleClass));
  for (const obex::EnumType* type : package.enumTypes()) enums.push_back(describeEnum(*type));
  for (const obex::COSMethodInfo& function : package.functions())
    functions.push_back(describeFunction(function));
  return {{"classes", classes}, {"enums", enums}, {"functions", functions}};
}

std::string qualifiedClassName(std::string_view name) {
  // A name the class system already knows returns without loading the package. Any other name does
  // load it, so this function can raise PackageNotFound.
  if (vn::mi::findClass(name)) return std::string(name);
  // The first class with a matching short name wins, in the order the package lists them.
  for (const obex::PackageClassEntry& entry : loadPackage().classes())
    if (entry.handleClass->shortName() == name) return entry.handleClass->name();
  return std::string(name);
}

void printPackage(const ordered_json& package, std::ostream& out) {
  for (const auto& cls : package["classes"]) printClass(cls, out);
  for (const auto& type : package["enums"]) {
    out << "enum " << type["name"].get<std::string>() << "\n";
    for (const auto& value : type["values"])
      out << "  " << value["value"].get<int>() << ": " << value["text"].get<std::string>() << "\n";
  }
  for (const auto& function : package["functions"])
    out << "function " << function["name"].get<std::string>() << "("
        << function["argument"].get<std::string>() << ")\n";
}

}  // namespace vantor_cli
