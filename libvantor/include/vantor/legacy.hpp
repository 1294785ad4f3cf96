#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/handle.hpp"

class VNRootBD;

// The host's older function-prototype control objects: "GXL.ModelCPPDefaultClass" (default step
// function), "GXL.ModelCPPArgsClass" (step function with an argument list) and
// "GXL.ModelCPPVoidClass" (step function without arguments). Scripts see them as handle objects
// of those classes.

// One argument of a "ModelCPPArgsClass" step function.
struct LegacyArgument {
  std::string argName;    // name in the prototype
  std::string portName;   // the root port it carries
  std::string category;   // "Value", "Pointer" or "Reference"
  std::string qualifier;  // "none", "const", "const *", ...
  bool isOutput = false;  // an Outport's argument; a "Value" output is the returned value
};

class VANTOR_API UDInterface : public vn::mi::Handle {
 public:
  static constexpr const char* kPackage = "GXL";
  static constexpr const char* kDefaultClass = "ModelCPPDefaultClass";
  static constexpr const char* kArgsClass = "ModelCPPArgsClass";
  static constexpr const char* kVoidClass = "ModelCPPVoidClass";

  // A new object of one of the three classes (short name); another name raises
  // "vantor:legacy:UnknownClass".
  static std::unique_ptr<UDInterface> create(std::string_view className);
  ~UDInterface() override;

  std::string getFullyQualifiedObexTypeName() const override;
  const std::string& getClassName() const { return className_; }
  // The object itself, as the model stores it.
  UDInterface* getReference() { return this; }

  // The text properties by name: "FunctionName" (the step method name), "ClassName",
  // "Namespace" and "InitFunctionName". An unknown name raises "vantor:legacy:UnknownProperty";
  // setting one on a locked object raises "vantor:legacy:Locked".
  static const std::vector<std::string>& propertyNames();
  const std::string& getProperty(std::string_view name) const;
  void setProperty(std::string_view name, std::string value);
  // The host's own access to the same properties: the lock, which guards them against
  // scripts, does not refuse it. An unknown name raises as above.
  const std::string& getE(std::string_view name) const { return getProperty(name); }
  void setE(std::string_view name, std::string value) { property(name) = std::move(value); }

  const std::vector<LegacyArgument>& getArguments() const { return arguments_; }
  void setArguments(std::vector<LegacyArgument> arguments) { arguments_ = std::move(arguments); }

  bool isLocked() const { return Handle::isLocked(); }
  void setLocked(bool locked) { locked ? lock() : unlock(); }

  // The model this object is attached to, if any; the model owns an attached object.
  VNRootBD* getAttachedModel() const { return attachedTo_; }
  // The model whose ports the arguments name: the attached one, else the one the object was
  // made for (by handle, so a destroyed model reads as none), else null.
  VNRootBD* getModel() const;
  void setModelHandle(double handle) { modelHandle_ = handle; }

  // The step prototype this object describes: "[out = ]name(args)" for an argument list,
  // "name()" for a step function without arguments, "" for the default step function.
  std::string prototypeText() const;

  // The three scripting classes, registered on first use.
  static void registerClasses();

 private:
  friend class VNRootBD;
  explicit UDInterface(std::string className);
  std::string& property(std::string_view name);

  std::string className_;
  std::vector<std::string> values_;  // one per property name, in that order
  std::vector<LegacyArgument> arguments_;
  VNRootBD* attachedTo_ = nullptr;
  double modelHandle_ = 0;
};

namespace DAUtils {
// True when `object` is of class `className` of `package` ("GXL").
VANTOR_API bool checkIsa(const UDInterface* object, std::string_view package,
                         std::string_view className);
}  // namespace DAUtils
