#pragma once

// Properties and methods declared once from their accessors and member functions: the type
// texts, the value kinds and the conversions to and from script values follow from the C++
// types of their signatures.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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

// A list of texts travels as a 1-by-N cell of char rows.
template <>
struct ScriptValue<std::vector<std::u16string>> {
  static constexpr ValueKind kind = ValueKind::Any;
  static constexpr const char* typeText = kTypeStringVector;
  static qvArray toM(const std::vector<std::u16string>& value) {
    return qvArray::textVector(value);
  }
  static std::vector<std::u16string> fromM(const qvArray& value) { return value.toTextVector(); }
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

// What a method's declaration states besides its signature.
struct MethodOptions {
  int attributes = 0;       // the host's method attributes, passed on unchanged
  std::string description;  // as MethodInfo::description says
};

namespace detail {

// The object a method is called on: its first input, an object of class C or of a class
// derived from it (the class system finds the method through that object's class).
template <class C>
C& objectOf(const std::vector<qvArray>& inputs) {
  return dynamic_cast<C&>(inputs.at(0).objectAt(0));
}

// Every input after the object, converted left to right to the parameter types.
template <class... A, std::size_t... I>
std::tuple<std::remove_cvref_t<A>...> argumentsOf(
    [[maybe_unused]] const std::vector<qvArray>& inputs, std::index_sequence<I...>) {
  return {Carried<A>::fromM(inputs.at(I + 1))...};
}

// Runs `call` on the converted arguments and gives its result as the method's outputs.
template <class R, class... A, class Call>
std::vector<qvArray> outputsOf(const std::vector<qvArray>& inputs, Call&& call) {
  auto arguments = argumentsOf<A...>(inputs, std::index_sequence_for<A...>{});
  if constexpr (std::is_void_v<R>) {
    std::apply(call, std::move(arguments));
    return {};
  } else {
    return {Carried<R>::toM(std::apply(call, std::move(arguments)))};
  }
}

template <class R>
std::string outputTypeText() {
  if constexpr (std::is_void_v<R>)
    return kTypeVoid;
  else
    return Carried<R>::typeText;
}

template <class C, class R, class... A, class Impl>
MethodInfo methodInfo(std::string name, Impl impl, MethodOptions&& options) {
  return {.name = std::move(name),
          .attributes = options.attributes,
          .inputs = {ScriptObjectType<C>::name, Carried<A>::typeText...},
          .outputs = {outputTypeText<R>()},
          .impl = std::move(impl),
          .description = std::move(options.description)};
}

}  // namespace detail

// A method of the objects of class Self that calls `fn` on the object, its inputs after the
// object converted to fn's parameter types and its output from fn's result ("void" for none).
// Self is the class that declares fn unless given, for a member fn inherits from a base class.
template <class Self = void, class C, class R, class... A>
MethodInfo method(std::string name, R (C::*fn)(A...), MethodOptions options = {}) {
  using Object = std::conditional_t<std::is_void_v<Self>, C, Self>;
  static_assert(std::derived_from<Object, C>);
  return detail::methodInfo<Object, R, A...>(
      std::move(name),
      [fn](const std::vector<qvArray>& in) {
        Object& object = detail::objectOf<Object>(in);
        return detail::outputsOf<R, A...>(
            in, [&](auto&&... arguments) { return (object.*fn)(std::move(arguments)...); });
      },
      std::move(options));
}

template <class Self = void, class C, class R, class... A>
MethodInfo method(std::string name, R (C::*fn)(A...) const, MethodOptions options = {}) {
  using Object = std::conditional_t<std::is_void_v<Self>, C, Self>;
  static_assert(std::derived_from<Object, C>);
  return detail::methodInfo<Object, R, A...>(
      std::move(name),
      [fn](const std::vector<qvArray>& in) {
        const Object& object = detail::objectOf<Object>(in);
        return detail::outputsOf<R, A...>(
            in, [&](auto&&... arguments) { return (object.*fn)(std::move(arguments)...); });
      },
      std::move(options));
}

// As above, for a method whose script signature differs from every member's: `fn` is given
// the object and the converted inputs (a parameter type of its own can carry a conversion of
// its own, as a ScriptValue specialisation).
template <class C, class R, class... A>
MethodInfo method(std::string name, R (*fn)(C&, A...), MethodOptions options = {}) {
  using Object = std::remove_const_t<C>;
  return detail::methodInfo<Object, R, A...>(
      std::move(name),
      [fn](const std::vector<qvArray>& in) {
        C& object = detail::objectOf<Object>(in);
        return detail::outputsOf<R, A...>(
            in, [&](auto&&... arguments) { return fn(object, std::move(arguments)...); });
      },
      std::move(options));
}

// As above, for a static member of class C: the object is the first input, and fn does not
// need it.
template <class C, class R, class... A>
MethodInfo method(std::string name, R (*fn)(A...), MethodOptions options = {}) {
  return detail::methodInfo<C, R, A...>(
      std::move(name),
      [fn](const std::vector<qvArray>& in) {
        (void)detail::objectOf<C>(in);
        return detail::outputsOf<R, A...>(
            in, [&](auto&&... arguments) { return fn(std::move(arguments)...); });
      },
      std::move(options));
}

}  // namespace vn::mi
