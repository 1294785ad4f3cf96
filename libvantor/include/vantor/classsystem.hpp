#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/handle.hpp"
#include "vantor/qvarray.hpp"

class VnFeature;

namespace vn::mi {

// Type texts of property accessors and method signatures.
inline constexpr const char* kTypeChar = "char";
inline constexpr const char* kTypeString = "ObexFactoryString scalar";
inline constexpr const char* kTypeStringVector = "ObexFactoryString vector";
inline constexpr const char* kTypeLogical = "logical scalar";
inline constexpr const char* kTypeDouble = "double scalar";
inline constexpr const char* kTypeInt32 = "int32 scalar";
inline constexpr const char* kTypeUInt32 = "uint32 scalar";
inline constexpr const char* kTypeVoid = "void";
inline constexpr const char* kTypeAny = "any";

using Getter = std::function<qvArray(const Handle&)>;
using Setter = std::function<void(Handle&, const qvArray&)>;

// The C++ type behind an accessor's values, kept with the property so that a caller can read a
// text as the type the property declares. Unknown for accessors written by hand.
enum class ValueKind {
  Unknown,
  Int32,
  UInt32,
  Double,
  Logical,
  NarrowText,  // std::string, UTF-8
  WideText,    // std::u16string
  Enum,        // a registered enumeration type, named by the type text
  Object,      // an object of the class the type text names
  Any,         // a script value as it is
};

struct VANTOR_API PropInfo {
  std::string name;
  std::string type;  // declared type; may be empty
  Getter getter;
  std::string getterType;
  ValueKind getterKind = ValueKind::Unknown;
  Setter setter;  // empty for a read-only property
  std::string setterType;
  ValueKind setterKind = ValueKind::Unknown;
  int flags =
      0;  // the host's property flags (PropertyFlag); this class system passes them on unread
  std::optional<qvArray> defaultValue;
  VnFeature* feature = nullptr;  // the property is offered only while this switch is on
  // The event a set through this property fires (only for a new value when the setter compares
  // first); empty for none. The class must declare it.
  std::string changeEvent;
  bool saved = true;  // part of the saved form of its object (which needs both accessors)
  // The value is a list of objects, each an element of the array; the class decides what a
  // set does with it (the mapping lists append).
  bool holdsList = false;
  // The setter keeps a copy of the object it is given, not the object: a restore sets the
  // object's own properties before it hands the object to this setter.
  bool copiesObject = false;
  // For a text property that takes only some texts: the texts a set accepts. Empty for any text
  // (an enumeration-typed setter's texts are its type's).
  std::function<std::vector<std::u16string>()> allowedTexts;

  bool isOffered() const;
};

// The host's property flag bits. Plug-ins pass them as the host defines them; this class system
// records them and acts on none of them.
enum PropertyFlag : int {
  kPropertyHidden = 1,       // left out of the host's property inspector
  kPropertyNonCopyable = 2,  // not copied when the host copies the object
  kPropertyConstant = 4,     // set once, when the object is made
  kPropertyDependent = 8,    // follows from other state of the object
};

// The flags in words, in bit order ("hidden, non-copyable"); "none" for 0 and "bit N" for a bit
// without a name.
VANTOR_API std::string propertyFlagWords(int flags);

// A method's implementation: the inputs as given (the object first for ordinary methods),
// the outputs it produces.
using MethodImpl = std::function<std::vector<qvArray>(const std::vector<qvArray>& inputs)>;

struct MethodInfo {
  std::string name;
  int attributes = 0;
  std::vector<std::string> inputs;   // type texts or class names
  std::vector<std::string> outputs;  // "void" for none
  MethodImpl impl;
  std::string description;
  bool isPrivateDelete = false;
};

// The host's private "delete" method: declared so that scripts cannot delete the object.
VANTOR_API MethodInfo PrivateDeleteMI(std::string description, std::string argumentType,
                                      int memberAccess);

struct SuperclassInfo {
  std::string name;
  int flags[3] = {0, 0, 0};
};

struct EventInfo {
  std::string name;
  std::string eventDataClass;
};

// One process-wide object per scripting class. Its members are declared by the definer,
// which runs once, the first time anything asks the class for its members.
class VANTOR_API HandleClass {
 public:
  using Definer = std::function<void(HandleClass&)>;

  HandleClass(std::string shortName, std::string secondName, Definer definer);
  HandleClass(const HandleClass&) = delete;
  HandleClass& operator=(const HandleClass&) = delete;

  const std::string& shortName() const { return shortName_; }
  const std::string& secondName() const { return secondName_; }
  // Fully qualified name: the package's name, a dot and the short name; the short name alone
  // until the class is added to a package.
  const std::string& name() const { return name_; }
  void setQualifiedName(std::string name) { name_ = std::move(name); }

  // Definition (called by the definer).
  void addSuperclass(std::string name, int flag1, int flag2, int flag3);
  void addConstructor(MethodInfo constructor);
  void addMethod(MethodInfo method);
  void addProperty(PropInfo property);
  void addEvent(std::string name, std::string eventDataClass = "event.EventData");
  // An abstract class has no objects of its own; constructing it raises "vantor:mi:AbstractClass".
  void setAbstract(bool isAbstract) { abstract_ = isAbstract; }
  bool isAbstract() {
    ensureDefined();
    return abstract_;
  }

  // Queries; each runs the definer first if it has not run.
  bool isDefined() const { return defined_; }
  void ensureDefined();
  const std::vector<SuperclassInfo>& superclasses();
  const std::optional<MethodInfo>& constructor();
  const std::vector<PropInfo>& properties();
  const std::vector<MethodInfo>& methods();
  const std::vector<EventInfo>& events();

  // Lookups through this class and its superclasses, own members first.
  const PropInfo* findProperty(std::string_view name);
  const MethodInfo* findMethod(std::string_view name);
  const EventInfo* findEvent(std::string_view name);
  // Properties whose switch is on, inherited ones first, in declaration order.
  std::vector<const PropInfo*> offeredProperties();
  // True for this class or any class it derives from, directly or not.
  bool derivesFrom(std::string_view className);
  // Gives the class's own method of that name another implementation and answers the one it
  // had; a class without such a method raises "vantor:mi:UnknownMethod". An empty name stands
  // for the constructor ("vantor:mi:NoConstructor" when there is none). For tests, through
  // ScopedMethodReplacement.
  MethodImpl replaceMethodImpl(std::string_view method, MethodImpl impl);

 private:
  void checkChangeEvents();

  std::string shortName_, secondName_, name_;
  Definer definer_;
  bool defined_ = false;
  bool defining_ = false;
  bool abstract_ = false;
  std::vector<SuperclassInfo> superclasses_;
  std::optional<MethodInfo> constructor_;
  std::vector<PropInfo> properties_;
  std::vector<MethodInfo> methods_;
  std::vector<EventInfo> events_;
};

// The class registry, by fully qualified name. Finding a class of a registered, not yet
// loaded package loads that package first. Unknown names give nullptr.
VANTOR_API HandleClass* findClass(std::string_view qualifiedName);
// Registers a class under its qualified name (packages do this when a class is added).
VANTOR_API void registerClass(HandleClass& handleClass);
VANTOR_API void unregisterClass(std::string_view qualifiedName);
// Whether objects of the class named `objectClass` are of the class named `className`: the
// same class or one derived from it. Unknown object classes are of no class but their own.
VANTOR_API bool isOfClass(std::string_view objectClass, std::string_view className);

// The scripting side's operations on objects. Each raises a diagnostic when the property or
// method is unknown, not offered, read-only, or the object is deleted or locked.
VANTOR_API qvArray getProperty(const qvArray& object, std::string_view property);
VANTOR_API void setProperty(const qvArray& object, std::string_view property, const qvArray& value);
// As setProperty, for a property the caller has found among the offered properties of the
// object's class: without a lookup by name.
VANTOR_API void setOfferedProperty(Handle& object, const PropInfo& property, const qvArray& value);
// Calls a method of the class of inputs[0]'s object, or a constructor when `method` names a
// class (then `inputs` are the constructor's).
VANTOR_API std::vector<qvArray> callMethod(std::string_view method,
                                           const std::vector<qvArray>& inputs);
VANTOR_API qvArray construct(std::string_view qualifiedClassName);
// As above, for a class the caller has found already.
VANTOR_API qvArray construct(HandleClass& handleClass);

// True while the host restores objects from a model file. Setters that adjust other fields to
// keep an interactive edit consistent store what was saved instead: the saved state is
// consistent already, and adjusting it would change it.
VANTOR_API bool isRestoringSavedState();

class VANTOR_API RestoringSavedState {
 public:
  RestoringSavedState();
  ~RestoringSavedState();
  RestoringSavedState(const RestoringSavedState&) = delete;
  RestoringSavedState& operator=(const RestoringSavedState&) = delete;

 private:
  bool previous_;
};

// Replaces the implementation of a method of a registered class for a scope, then restores it
// (tests: a method of a host class that fails, as ScopedScriptFunction does for script
// functions). An empty method name replaces the class's constructor. An unknown class or method
// raises "vantor:mi:UnknownClass" or "vantor:mi:UnknownMethod" and replaces nothing.
class VANTOR_API ScopedMethodReplacement {
 public:
  ScopedMethodReplacement(std::string_view qualifiedClassName, std::string method,
                          MethodImpl replacement);
  ~ScopedMethodReplacement();
  ScopedMethodReplacement(const ScopedMethodReplacement&) = delete;
  ScopedMethodReplacement& operator=(const ScopedMethodReplacement&) = delete;

 private:
  HandleClass& class_;
  std::string method_;
  MethodImpl previous_;
};

// Converting accessor values by type text.
VANTOR_API qvArray narrowToM(const std::string& value);
VANTOR_API std::string narrowFromM(const qvArray& value);  // "char": valid UTF-8 char row
VANTOR_API qvArray wideToM(const std::u16string& value);
VANTOR_API std::u16string wideFromM(const qvArray& value);
VANTOR_API qvArray uint32ToM(const std::uint32_t& value);
// "uint32 scalar": a numeric scalar holding a whole number from 0 to 4294967295.
VANTOR_API std::uint32_t uint32FromM(const qvArray& value);
// "int32 scalar": a whole number in the int32 range; anything else raises "vantor:qv:WrongType".
VANTOR_API std::int32_t int32FromM(const qvArray& value);

}  // namespace vn::mi
