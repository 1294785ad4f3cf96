#pragma once

// Properties declared once from their accessors: the type texts, the value kinds and the
// conversions to and from script values follow from the accessors' C++ types.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "vantor/classsystem.hpp"
#include "vantor/handle.hpp"
#include "vantor/package.hpp"
#include "vantor/qvarray.hpp"

class VnFeature;

namespace vn::mi {

// How values of one C++ type travel between an accessor and a script: the type text the
// accessor reports, its kind, and the conversion each way. Defined for the types below.
template <class T>
struct ScriptValue;

template <>
struct ScriptValue<std::int32_t> {
  static constexpr ValueKind kind = ValueKind::Int32;
  static constexpr const char* typeText = kTypeInt32;
  static qvArray toM(std::int32_t value) { return qvArray::int32(value); }
  static std::int32_t fromM(const qvArray& value) { return int32FromM(value); }
};

template <>
struct ScriptValue<std::uint32_t> {
  static constexpr ValueKind kind = ValueKind::UInt32;
  static constexpr const char* typeText = kTypeUInt32;
  static qvArray toM(std::uint32_t value) { return uint32ToM(value); }
  static std::uint32_t fromM(const qvArray& value) { return uint32FromM(value); }
};

template <>
struct ScriptValue<double> {
  static constexpr ValueKind kind = ValueKind::Double;
  static constexpr const char* typeText = kTypeDouble;
  static qvArray toM(double value) { return qvArray::scalar(value); }
  static double fromM(const qvArray& value) { return value.toDouble(); }
};

template <>
struct ScriptValue<bool> {
  static constexpr ValueKind kind = ValueKind::Logical;
  static constexpr const char* typeText = kTypeLogical;
  static qvArray toM(bool value) { return qvArray::logical(value); }
  static bool fromM(const qvArray& value) { return value.toLogical(); }
};

template <>
struct ScriptValue<std::string> {
  static constexpr ValueKind kind = ValueKind::NarrowText;
  static constexpr const char* typeText = kTypeChar;
  static qvArray toM(const std::string& value) { return narrowToM(value); }
  static std::string fromM(const qvArray& value) { return narrowFromM(value); }
};

template <>
struct ScriptValue<std::u16string> {
  static constexpr ValueKind kind = ValueKind::WideText;
  static constexpr const char* typeText = kTypeString;
  static qvArray toM(const std::u16string& value) { return wideToM(value); }
  static std::u16string fromM(const qvArray& value) { return wideFromM(value); }
};

template <>
struct ScriptValue<qvArray> {
  static constexpr ValueKind kind = ValueKind::Any;
  static constexpr const char* typeText = kTypeAny;
  static qvArray toM(const qvArray& value) { return value; }
  static qvArray fromM(const qvArray& value) { return value; }
};

// A shared script value reads as the value it shares; none reads as the empty value.
template <>
struct ScriptValue<SharedQv> {
  static constexpr ValueKind kind = ValueKind::Any;
  static constexpr const char* typeText = kTypeAny;
  static qvArray toM(const SharedQv& value) { return value ? *value : qvArray(); }
  static SharedQv fromM(const qvArray& value) { return makeSharedQv(value); }
};

// The registered enumeration type of E, given by whoever registers it, as
//   static constexpr const char* name;  // the type's qualified name
template <class E>
struct ScriptEnumType;

template <class E>
concept ScriptEnum = std::is_enum_v<E> && requires {
  { ScriptEnumType<E>::name } -> std::convertible_to<const char*>;
};

// An enumeration value travels as its text; a text or a number comes back.
template <ScriptEnum E>
struct ScriptValue<E> {
  static_assert(sizeof(E) == sizeof(std::int32_t), "scripting enumerations are 32-bit");
  static constexpr ValueKind kind = ValueKind::Enum;
  static constexpr const char* typeText = ScriptEnumType<E>::name;
  static qvArray toM(E value) { return obex::enumToM(typeText, static_cast<std::int32_t>(value)); }
  static E fromM(const qvArray& value) { return static_cast<E>(obex::enumFromM(typeText, value)); }
};

// The scripting class of objects of T, given by the class's owner (who also decides what a
// value of another class raises), as
//   static constexpr const char* name;     // the class's qualified name
//   static T& fromM(const qvArray& value); // the object behind a 1-by-1 value of the class
template <class T>
struct ScriptObjectType;

template <class T>
concept ScriptObject = std::derived_from<T, Handle> && requires(const qvArray& value) {
  { ScriptObjectType<T>::name } -> std::convertible_to<const char*>;
  { ScriptObjectType<T>::fromM(value) } -> std::same_as<T&>;
};

// Objects travel as pointers; no object is an empty array of the class, both ways.
template <ScriptObject T>
struct ScriptValue<T*> {
  static constexpr ValueKind kind = ValueKind::Object;
  static constexpr const char* typeText = ScriptObjectType<T>::name;
  static qvArray toM(const T* object) {
    return object ? object->toM() : qvArray::objects(typeText, 0, 0);
  }
  static T* fromM(const qvArray& value) {
    return value.isEmpty() ? nullptr : &ScriptObjectType<T>::fromM(value);
  }
};

// A getter may hand out a shared object; it reads as the object.
template <ScriptObject T>
struct ScriptValue<std::shared_ptr<T>> {
  static constexpr ValueKind kind = ValueKind::Object;
  static constexpr const char* typeText = ScriptObjectType<T>::name;
  static qvArray toM(const std::shared_ptr<T>& object) {
    return ScriptValue<T*>::toM(object.get());
  }
};

// What a property's declaration states besides its accessors.
struct PropertyOptions {
  int flags = 0;                 // the host's property flags, passed on unchanged
  VnFeature* feature = nullptr;  // the property is offered only while this switch is on
  std::string changeEvent;       // what a set fires, as PropInfo::changeEvent says
  bool saved = true;             // part of the saved form of the object
  bool declaresType = false;     // the record's declared type repeats the getter's type text
  bool holdsList = false;        // the value is a list of objects, as PropInfo::holdsList says
  bool copiesObject = false;     // the setter keeps a copy, as PropInfo::copiesObject says
  std::function<std::vector<std::u16string>()> allowedTexts;  // as PropInfo::allowedTexts says
};

namespace detail {

template <class T>
using Carried = ScriptValue<std::remove_cvref_t<T>>;

template <class C, class R>
PropInfo readProperty(std::string name, R (C::*get)() const, PropertyOptions&& options) {
  using Out = Carried<R>;
  return {.name = std::move(name),
          .type = options.declaresType ? Out::typeText : "",
          .getter = [get](const Handle& h) { return Out::toM((dynamic_cast<const C&>(h).*get)()); },
          .getterType = Out::typeText,
          .getterKind = Out::kind,
          .flags = options.flags,
          .feature = options.feature,
          .changeEvent = std::move(options.changeEvent),
          .saved = options.saved,
          .holdsList = options.holdsList,
          .copiesObject = options.copiesObject,
          .allowedTexts = std::move(options.allowedTexts)};
}

}  // namespace detail

// A property of class C read by `get` and set by `set`.
template <class C, class R, class A>
PropInfo property(std::string name, R (C::*get)() const, void (C::*set)(A),
                  PropertyOptions options = {}) {
  using In = detail::Carried<A>;
  PropInfo info = detail::readProperty(std::move(name), get, std::move(options));
  info.setter = [set](Handle& h, const qvArray& v) { (dynamic_cast<C&>(h).*set)(In::fromM(v)); };
  info.setterType = In::typeText;
  info.setterKind = In::kind;
  return info;
}

// As above, for a setter that needs the object to take the script value (to accept the object
// it holds already, say); it reports the getter's type.
template <class C, class R>
PropInfo property(std::string name, R (C::*get)() const,
                  std::type_identity_t<void (*)(C&, const qvArray&)> set,
                  PropertyOptions options = {}) {
  PropInfo info = detail::readProperty(std::move(name), get, std::move(options));
  info.setter = [set](Handle& h, const qvArray& v) { set(dynamic_cast<C&>(h), v); };
  info.setterType = info.getterType;
  info.setterKind = info.getterKind;
  return info;
}

}  // namespace vn::mi
