/*
 * Holds a step function's settings as four named strings plus a list of arguments, and builds
 * prototype text from them. C++ callers and scripts meet in the same place: the script classes'
 * properties and methods forward to getProperty and setProperty, which look the name up through
 * property(), so the unknown-name and lock checks apply to both. create() registers the script
 * classes before it builds an object, and their script constructor goes through it too.
 */
#include "vantor/legacy.hpp"

#include <algorithm>
#include <array>

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace {

// Both the names create() accepts and the classes registerClasses() defines, so a class added here
// becomes available to C++ and scripts together.
constexpr std::array kClassNames = {UDInterface::kDefaultClass, UDInterface::kArgsClass,
                                    UDInterface::kVoidClass};

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:legacy", key, std::move(args)));
}

bool isKnownClass(std::string_view name) {
  return std::ranges::find(kClassNames, name) != kClassNames.end();
}

// "const *u" from an argument's qualifier, category and name.
std::string argumentText(const LegacyArgument& argument) {
  std::string text =
      argument.qualifier == "none" || argument.qualifier.empty() ? "" : argument.qualifier + " ";
  // The search keeps a qualifier that already carries the sign from getting a second one: "const
  // *" with category Pointer and name u gives "const * u".
  if (argument.category == "Pointer" && text.find('*') == std::string::npos) text += "*";
  if (argument.category == "Reference" && text.find('&') == std::string::npos) text += "&";
  return text + argument.argName;
}

bool isReturnedValue(const LegacyArgument& argument) {
  return argument.isOutput && argument.category == "Value";
}

}  // namespace

const std::vector<std::string>& UDInterface::propertyNames() {
  // The order is shared with values_: property() uses a name's position here as its index there,
  // and the constructor fills index 0 as FunctionName.
  static const std::vector<std::string> names = {"FunctionName", "ClassName", "Namespace",
                                                 "InitFunctionName"};
  return names;
}

UDInterface::UDInterface(std::string className)
    : className_(std::move(className)), values_(propertyNames().size()) {
  values_[0] = "step";
}

std::unique_ptr<UDInterface> UDInterface::create(std::string_view className) {
  if (!isKnownClass(className)) raise("UnknownClass", {std::string(className)});
  registerClasses();
  return std::unique_ptr<UDInterface>(new UDInterface(std::string(className)));
}

UDInterface::~UDInterface() {
  // The model's pointer is cleared only while it still names this object, so another one attached
  // to the model since then is left in place.
  if (attachedTo_ && attachedTo_->legacyObject_ == this) attachedTo_->legacyObject_ = nullptr;
}

VNRootBD* UDInterface::getModel() const {
  // An attached model wins; otherwise the stored handle is looked up anew on each call.
  return attachedTo_ ? attachedTo_ : Handle2RootBD(modelHandle_);
}

std::string UDInterface::getFullyQualifiedObexTypeName() const {
  return std::string(kPackage) + "." + className_;
}

std::string& UDInterface::property(std::string_view name) {
  const auto& names = propertyNames();
  const auto found = std::ranges::find(names, name);
  if (found == names.end())
    raise("UnknownProperty", {std::string(name), getFullyQualifiedObexTypeName()});
  return values_[static_cast<std::size_t>(found - names.begin())];
}

const std::string& UDInterface::getProperty(std::string_view name) const {
  return const_cast<UDInterface*>(this)->property(name);
}

void UDInterface::setProperty(std::string_view name, std::string value) {
  // The name is looked up before the lock is tested, so an unknown name raises UnknownProperty
  // even on a locked object, and a locked one keeps its old value.
  std::string& slot = property(name);
  if (isLocked()) raise("Locked", {std::string(name), getFullyQualifiedObexTypeName()});
  slot = std::move(value);
}

std::string UDInterface::prototypeText() const {
  const std::string& name = getProperty("FunctionName");
  // The default class has no prototype of its own, so the text is empty whatever the function
  // name.
  if (className_ == kDefaultClass) return "";
  if (className_ == kVoidClass) return name + "()";
  std::string output, arguments;
  for (const LegacyArgument& argument : arguments_) {
    // Only the first returned value becomes the output; a later one is listed inside the
    // parentheses. With y and z returned by value and u a const pointer between them, the default
    // name gives "y = step(const *u, z)".
    if (isReturnedValue(argument) && output.empty()) {
      output = argument.argName + " = ";
      continue;
    }
    arguments += (arguments.empty() ? "" : ", ") + argumentText(argument);
  }
  return output + name + "(" + arguments + ")";
}

namespace DAUtils {

bool checkIsa(const UDInterface* object, std::string_view package, std::string_view className) {
  return object && package == UDInterface::kPackage && object->getClassName() == className;
}

}  // namespace DAUtils

namespace {

using vn::mi::HandleClass;
using vn::mi::MethodInfo;

UDInterface& legacyObject(const qvArray& value) {
  // A handle of another class makes the reference cast throw std::bad_cast.
  return dynamic_cast<UDInterface&>(value.objectAt(0));
}

// The lambda keeps property as a bare pointer, so pass a string that lives as long as the method,
// such as a literal.
MethodInfo getter(const std::string& className, const char* method, const char* property) {
  return {.name = method,
          .inputs = {className},
          .outputs = {vn::mi::kTypeChar},
          .impl = [property](const std::vector<qvArray>& in) {
            return std::vector{qvArray::text(legacyObject(in.at(0)).getProperty(property))};
          }};
}

MethodInfo setter(const std::string& className, const char* method, const char* property) {
  return {.name = method,
          .inputs = {className, vn::mi::kTypeChar},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [property](const std::vector<qvArray>& in) {
            legacyObject(in.at(0)).setProperty(property, in.at(1).toUtf8());
            return std::vector<qvArray>{};
          }};
}

void addAccessorMethods(HandleClass& cls) {
  const std::string& name = cls.name();
  cls.addMethod(getter(name, "getStepMethodName", "FunctionName"));
  cls.addMethod(setter(name, "setStepMethodName", "FunctionName"));
  cls.addMethod(getter(name, "getClassName", "ClassName"));
  cls.addMethod(setter(name, "setClassName", "ClassName"));
  cls.addMethod(getter(name, "getNamespace", "Namespace"));
  cls.addMethod(setter(name, "setNamespace", "Namespace"));
  // The name comes from the script here, so this also reaches InitFunctionName, which has no
  // accessor pair of its own.
  cls.addMethod({.name = "getPropValue",
                 .inputs = {name, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeChar},
                 .impl = [](const std::vector<qvArray>& in) {
                   return std::vector{
                       qvArray::text(legacyObject(in.at(0)).getProperty(in.at(1).toUtf8()))};
                 }});
  cls.addMethod({.name = "setPropValue",
                 .inputs = {name, vn::mi::kTypeChar, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) {
                   legacyObject(in.at(0)).setProperty(in.at(1).toUtf8(), in.at(2).toUtf8());
                   return std::vector<qvArray>{};
                 }});
}

void addProperties(HandleClass& cls) {
  for (const std::string& property : UDInterface::propertyNames()) {
    cls.addProperty({.name = property,
                     .getter =
                         [property](const vn::mi::Handle& h) {
                           return qvArray::text(
                               dynamic_cast<const UDInterface&>(h).getProperty(property));
                         },
                     .getterType = vn::mi::kTypeChar,
                     .setter =
                         [property](vn::mi::Handle& h, const qvArray& v) {
                           dynamic_cast<UDInterface&>(h).setProperty(property, v.toUtf8());
                         },
                     .setterType = vn::mi::kTypeChar});
  }
}

void defineLegacyClass(HandleClass& cls, const std::string& shortName) {
  cls.addConstructor({.name = cls.name(),
                      .outputs = {cls.name()},
                      .impl = [shortName](const std::vector<qvArray>&) {
                        // release() hands the object over: the unique_ptr no longer deletes it.
                        return std::vector{
                            vn::mi::Handle::constructInM(UDInterface::create(shortName).release())};
                      }});
  addProperties(cls);
  addAccessorMethods(cls);
}

}  // namespace

void UDInterface::registerClasses() {
  // Owns the registered classes until the program ends, and being non-empty marks the work as
  // done, so repeated calls from create() return at once.
  static std::vector<std::unique_ptr<HandleClass>> classes;
  if (!classes.empty()) return;
  for (const char* shortName : kClassNames) {
    auto cls = std::make_unique<HandleClass>(
        shortName, "",
        [name = std::string(shortName)](HandleClass& self) { defineLegacyClass(self, name); });
    cls->setQualifiedName(std::string(kPackage) + "." + shortName);
    vn::mi::registerClass(*cls);
    classes.push_back(std::move(cls));
  }
}
