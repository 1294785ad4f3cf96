#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/classsystem.hpp"
#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

namespace obex {

// An interned name of the class system: equal texts give the same symbol.
class VANTOR_API Symbol {
 public:
  Symbol() = default;
  static Symbol intern(std::string_view text);
  const std::string& str() const;
  bool isNone() const { return text_ == nullptr; }
  friend bool operator==(Symbol a, Symbol b) { return a.text_ == b.text_; }

 private:
  explicit Symbol(const std::string* text) : text_(text) {}
  const std::string* text_ = nullptr;
};

struct VANTOR_API COSMethodSignature {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  static COSMethodSignature createMethodSignature(std::vector<std::string> inputs,
                                                  std::vector<std::string> outputs = {});
};

// A package function: called with the script's arguments.
struct COSMethodInfo {
  std::string name;
  COSMethodSignature signature;
  std::function<void(const std::vector<qvArray>& args)> impl;
};

struct EnumValue {
  std::int32_t value;
  std::string text;
};

// A registered enumeration type of the class system.
struct VANTOR_API EnumType {
  std::string name;       // qualified scripting type name
  std::string shortName;  // last part of the name
  std::vector<EnumValue> values;

  const EnumValue* byValue(std::int32_t value) const;
  const EnumValue* byText(std::string_view text) const;
};

class COSPackageInfo;

struct PackageClassEntry {
  vn::mi::HandleClass* handleClass;
  int flags;
};

class VANTOR_API COSPackage {
 public:
  explicit COSPackage(std::string qualifiedName);
  ~COSPackage();
  COSPackage(const COSPackage&) = delete;
  COSPackage& operator=(const COSPackage&) = delete;

  const std::string& name() const { return name_; }

  // Adds a class (and registers it under this package's name and its short name).
  void addClass(vn::mi::HandleClass& handleClass, int flags);
  void addFunction(COSMethodInfo function);
  const std::vector<PackageClassEntry>& classes() const { return classes_; }
  const std::vector<COSMethodInfo>& functions() const { return functions_; }
  const COSMethodInfo* findFunction(std::string_view name) const;
  // Enumeration types whose names lie in this package, in registration order.
  std::vector<const EnumType*> enumTypes() const;

  // The sub-package if it exists now, else nullptr (a registered but unloaded one does not).
  COSPackage* getSubPackage(Symbol name) const;
  // Registers the information of a sub-package under info->getName(); the sub-package is
  // created and populated the first time it is used (loadSubPackage).
  void registerSubPackage(COSPackageInfo* info);
  // The sub-package, created and populated on first use; nullptr when nothing is registered.
  COSPackage* loadSubPackage(std::string_view name);

 private:
  std::string name_;
  std::vector<PackageClassEntry> classes_;
  std::vector<COSMethodInfo> functions_;
  std::map<std::string, std::unique_ptr<COSPackage>, std::less<>> subPackages_;
  std::map<std::string, COSPackageInfo*, std::less<>> registered_;
};

// What a library tells the class system about one of its packages.
class VANTOR_API COSPackageInfo {
 public:
  virtual ~COSPackageInfo();
  virtual std::string getName() const = 0;
  virtual const char* getDescription() const { return nullptr; }
  virtual const char* getDetailedDescription() const { return nullptr; }
  virtual COSPackage* attemptToLoadSubPackage(std::string_view) { return nullptr; }
  virtual void throwErrorForDefinitionOfExistingName(std::string_view name);
  virtual vn::mi::HandleClass* attemptToLoadClass(std::string_view) { return nullptr; }
  virtual const COSMethodInfo* attemptToLoadFunction(std::string_view) { return nullptr; }
  virtual const EnumType* attemptToLoadType(std::string_view) { return nullptr; }
  virtual const char* getMethodSelector() const { return nullptr; }
  virtual void populate(COSPackage& package) = 0;
  virtual bool isDestructible() const { return true; }
  virtual int getPackageFlags() const { return 0; }
  virtual const char* getH1Line() const { return nullptr; }
  virtual const char* getHelpText() const { return nullptr; }
};

// Enumeration-type registry.
VANTOR_API std::shared_ptr<EnumType> registerEnumType(std::string name,
                                                      std::vector<EnumValue> values);
VANTOR_API void unregisterEnumType(std::string_view name);
VANTOR_API const EnumType* findEnumType(std::string_view name);
// Script value of an enumeration value (its text) and back (text or number; anything else
// raises "vantor:mi:InvalidEnumValue").
VANTOR_API qvArray enumToM(std::string_view enumType, std::int32_t value);
VANTOR_API std::int32_t enumFromM(std::string_view enumType, const qvArray& value);

}  // namespace obex

// The root scripting package "Vantor", or nullptr when the host runs without it.
VANTOR_API obex::COSPackage* vnsvGetVantorCOSPackage();
// Host set-up: whether the root package exists (it does by default).
VANTOR_API void vnsvSetVantorCOSPackageAvailable(bool available);
