/*
 * Keeps the names that scripts can reach: interned symbols, enum types, and packages with their
 * classes, functions and subpackages. A subpackage is first registered as a COSPackageInfo and
 * becomes a COSPackage only when loadSubPackage first asks for it and populates it. Enum types sit
 * in one process-wide list under their full names, and enumToM and enumFromM use it to convert
 * between numbers and script values.
 */
#include "vantor/package.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "vantor/diagnostic.hpp"

namespace obex {

namespace {

[[noreturn]] void raise(const char* catalog, const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(catalog, key, std::move(args)));
}

std::vector<std::shared_ptr<EnumType>>& enumRegistry() {
  static std::vector<std::shared_ptr<EnumType>> registry;
  return registry;
}

// Returns an iterator rather than a pointer because unregisterEnumType erases through it.
auto findEnum(std::string_view name) {
  auto& registry = enumRegistry();
  return std::find_if(registry.begin(), registry.end(),
                      [name](const auto& type) { return type->name == name; });
}

const EnumType& enumTypeNamed(std::string_view name) {
  const EnumType* type = findEnumType(name);
  if (!type) raise("vantor:package", "UnknownEnumType", {std::string(name)});
  return *type;
}

// Builds the list for the error message: the texts On and Off give 'On', 'Off'.
std::string allowedTexts(const EnumType& type) {
  std::string texts;
  for (const EnumValue& value : type.values) {
    texts += (texts.empty() ? "'" : ", '") + value.text + "'";
  }
  return texts;
}

[[noreturn]] void raiseInvalidEnumValue(const EnumType& type, std::string given) {
  raise("vantor:mi", "InvalidEnumValue", {std::move(given), type.name, allowedTexts(type)});
}

// The table value of a numeric scalar, when it is a whole number in range.
std::optional<std::int32_t> enumNumber(const qvArray& value) {
  if (!value.isNumeric() || value.numel() != 1) return std::nullopt;
  const double number = value.toDouble();
  // 2.0 passes and 2.5 does not. NaN fails the first test because it is unequal to itself, and
  // infinity fails the range tests. The range must be checked before the cast, since casting an
  // out-of-range double to an integer is undefined.
  if (number != std::trunc(number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

// Describes a rejected value for the error message. Numbers are streamed with the default six
// significant digits, so 1234567 reads as 1.23457e+06.
std::string describe(const qvArray& value) {
  if (value.isText()) return value.toUtf8();
  if (value.isNumeric() && value.numel() == 1) {
    std::ostringstream number;
    number << value.toDouble();
    return number.str();
  }
  return "a value of class " + value.className();
}

}  // namespace

// Equal texts share one stored string, and entries are never removed. The transparent comparison
// lets find take the view without building a string first.
Symbol Symbol::intern(std::string_view text) {
  // Set elements never move, so the symbols' pointers stay valid.
  static std::set<std::string, std::less<>> table;
  auto it = table.find(text);
  if (it == table.end()) it = table.emplace(text).first;
  return Symbol(&*it);
}

// A symbol without text reads as empty; the static gives the returned reference something lasting
// to refer to.
const std::string& Symbol::str() const {
  static const std::string none;
  return text_ ? *text_ : none;
}

COSMethodSignature COSMethodSignature::createMethodSignature(std::vector<std::string> inputs,
                                                             std::vector<std::string> outputs) {
  return COSMethodSignature{std::move(inputs), std::move(outputs)};
}

// The pointer refers into values, so it holds only while that list is unchanged. If two entries
// share a number, the first wins.
const EnumValue* EnumType::byValue(std::int32_t value) const {
  auto it = std::find_if(values.begin(), values.end(),
                         [value](const EnumValue& v) { return v.value == value; });
  return it == values.end() ? nullptr : &*it;
}

const EnumValue* EnumType::byText(std::string_view text) const {
  auto it = std::find_if(values.begin(), values.end(),
                         [text](const EnumValue& v) { return v.text == text; });
  return it == values.end() ? nullptr : &*it;
}

COSPackage::COSPackage(std::string qualifiedName) : name_(std::move(qualifiedName)) {}

COSPackage::~COSPackage() = default;

void COSPackage::addClass(vn::mi::HandleClass& handleClass, int flags) {
  // Compared by short name before anything is changed, so a clash leaves the class and the package
  // as they were.
  const bool present = std::any_of(classes_.begin(), classes_.end(), [&](const auto& entry) {
    return entry.handleClass->shortName() == handleClass.shortName();
  });
  if (present) raise("vantor:package", "DuplicateName", {handleClass.shortName(), name_});
  const std::string previousName = handleClass.name();
  // Renamed before registration so that registerClass sees the qualified name: a class Foo in
  // package Vantor becomes Vantor.Foo.
  handleClass.setQualifiedName(name_ + "." + handleClass.shortName());
  try {
    vn::mi::registerClass(handleClass);
  } catch (...) {
    // Undoes the rename, so a class that could not be registered does not keep a package name it
    // has no entry for.
    handleClass.setQualifiedName(previousName);
    throw;
  }
  // Added last, so the package lists only registered classes. The entry holds the class's address,
  // so the class must outlive its use through the package.
  classes_.push_back(PackageClassEntry{&handleClass, flags});
}

void COSPackage::addFunction(COSMethodInfo function) {
  if (findFunction(function.name)) raise("vantor:package", "DuplicateName", {function.name, name_});
  functions_.push_back(std::move(function));
}

const COSMethodInfo* COSPackage::findFunction(std::string_view name) const {
  auto it = std::find_if(functions_.begin(), functions_.end(),
                         [name](const COSMethodInfo& f) { return f.name == name; });
  return it == functions_.end() ? nullptr : &*it;
}

std::vector<const EnumType*> COSPackage::enumTypes() const {
  // The dot keeps similarly named packages apart: for Vantor, Vantor.Color matches but
  // VantorX.Color does not. Types in subpackages, such as Vantor.Sub.Color, match as well.
  const std::string prefix = name_ + ".";
  std::vector<const EnumType*> types;
  for (const auto& type : enumRegistry()) {
    if (type->name.starts_with(prefix)) types.push_back(type.get());
  }
  return types;
}

// Finds only subpackages that are loaded or being loaded; it does not populate one that is merely
// registered.
COSPackage* COSPackage::getSubPackage(Symbol name) const {
  auto it = subPackages_.find(name.str());
  return it == subPackages_.end() ? nullptr : it->second.get();
}

// Registering the same info twice is accepted, while a different info under a taken name is an
// error. Only the pointer is stored, so the info must stay alive until loadSubPackage has used it.
void COSPackage::registerSubPackage(COSPackageInfo* info) {
  if (!info) raise("vantor:package", "NoPackageInfo", {name_});
  const std::string name = info->getName();
  auto it = registered_.find(name);
  if (it != registered_.end() && it->second != info) {
    info->throwErrorForDefinitionOfExistingName(name_ + "." + name);
  }
  registered_[name] = info;
}

// Gives null for a name that was never registered, while errors raised by populate reach the
// caller.
COSPackage* COSPackage::loadSubPackage(std::string_view name) {
  if (auto it = subPackages_.find(name); it != subPackages_.end()) return it->second.get();
  auto info = registered_.find(name);
  if (info == registered_.end()) return nullptr;
  // Listed before populating, so that uses during population find it and do not populate again.
  auto [entry, inserted] = subPackages_.emplace(
      std::string(name), std::make_unique<COSPackage>(name_ + "." + std::string(name)));
  try {
    info->second->populate(*entry->second);
  } catch (...) {
    // Dropping the half-filled package lets a later call start afresh. Pointers to it obtained
    // during population are no longer valid.
    subPackages_.erase(entry);
    throw;
  }
  return entry->second.get();
}

COSPackageInfo::~COSPackageInfo() = default;

void COSPackageInfo::throwErrorForDefinitionOfExistingName(std::string_view name) {
  raise("vantor:package", "DuplicateName", {std::string(name), getName()});
}

// The registry and the caller share the type, so the caller's share remains usable after the type
// is unregistered.
std::shared_ptr<EnumType> registerEnumType(std::string name, std::vector<EnumValue> values) {
  if (findEnum(name) != enumRegistry().end()) {
    raise("vantor:package", "DuplicateEnumType", {name});
  }
  // Must run before name is moved from. Vantor.Color gives Color; without a dot, npos + 1 wraps to
  // 0 and the whole name is kept.
  std::string shortName = name.substr(name.rfind('.') + 1);
  auto type = std::make_shared<EnumType>(
      EnumType{std::move(name), std::move(shortName), std::move(values)});
  enumRegistry().push_back(type);
  return type;
}

// An unknown name is ignored. A plain pointer from findEnumType outlives this call only if someone
// still holds a share of the type.
void unregisterEnumType(std::string_view name) {
  if (auto it = findEnum(name); it != enumRegistry().end()) enumRegistry().erase(it);
}

const EnumType* findEnumType(std::string_view name) {
  auto it = findEnum(name);
  return it == enumRegistry().end() ? nullptr : it->get();
}

qvArray enumToM(std::string_view enumType, std::int32_t value) {
  const EnumType& type = enumTypeNamed(enumType);
  const EnumValue* entry = type.byValue(value);
  if (!entry) raiseInvalidEnumValue(type, std::to_string(value));
  return qvArray::text(entry->text);
}

std::int32_t enumFromM(std::string_view enumType, const qvArray& value) {
  const EnumType& type = enumTypeNamed(enumType);
  const EnumValue* entry = nullptr;
  // Text is looked up only as text, so the text 2 does not select the entry numbered 2, though the
  // number 2 does.
  if (value.isText()) {
    entry = type.byText(value.toUtf8());
  } else if (auto number = enumNumber(value)) {
    entry = type.byValue(*number);
  }
  if (!entry) raiseInvalidEnumValue(type, describe(value));
  return entry->value;
}

}  // namespace obex

namespace {

bool& rootPackageAvailable() {
  static bool available = true;
  return available;
}

}  // namespace

// The root is built once and keeps its content. Marking it unavailable only hides the pointer, so
// its classes and subpackages are back when it is made available again.
obex::COSPackage* vnsvGetVantorCOSPackage() {
  static obex::COSPackage root("Vantor");
  return rootPackageAvailable() ? &root : nullptr;
}

void vnsvSetVantorCOSPackageAvailable(bool available) { rootPackageAvailable() = available; }
