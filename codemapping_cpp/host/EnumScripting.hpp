#pragma once

#include <vantor/classsystem.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/package.hpp>

namespace codemapping_cpp {

// The scripting type name of each host enumeration that mapping properties carry.
template <class E>
struct EnumScriptType;
template <>
struct EnumScriptType<CodeSpecifications::CppModelElementType> {
  static constexpr const char* name = "Vantor.CppModelMapping.CppModelElementType";
};
template <>
struct EnumScriptType<CodeSpecifications::CppMemberVisibility> {
  static constexpr const char* name = "Vantor.CppModelMapping.CppMemberVisibility";
};
template <>
struct EnumScriptType<CodeSpecifications::CppAccessMethods> {
  static constexpr const char* name = "Vantor.CppModelMapping.CppAccessMethods";
};
template <>
struct EnumScriptType<CodeSpecifications::CppDataPropertyKind> {
  static constexpr const char* name = "Vantor.CppModelMapping.CppDataPropertyKind";
};

// A value's script text; a value outside the enumeration raises "vantor:mi:InvalidEnumValue".
template <class E>
qvArray enumValueToM(const E& value) {
  return obex::enumToM(EnumScriptType<E>::name, value);
}

// The value of a script text or number; anything else raises "vantor:mi:InvalidEnumValue".
template <class E>
E enumValueFromM(const qvArray& value) {
  return static_cast<E>(obex::enumFromM(EnumScriptType<E>::name, value));
}

// A property of class C whose getter and setter carry an enumeration value.
template <class C, class E>
void addEnumProperty(vn::mi::HandleClass& cls, const char* name, E (C::*get)() const,
                     void (C::*set)(E), int flags) {
  cls.addProperty({.name = name,
                   .type = "",
                   .getter = vn::mi::memberGetter(get, &enumValueToM<E>),
                   .getterType = EnumScriptType<E>::name,
                   .setter = vn::mi::memberSetter(set, &enumValueFromM<E>),
                   .setterType = EnumScriptType<E>::name,
                   .flags = flags});
}

}  // namespace codemapping_cpp
