#pragma once

#include <concepts>
#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/functiondeployment.hpp>
#include <vantor/handle.hpp>
#include <vantor/qvarray.hpp>
#include <vantor/typedproperty.hpp>

#include "host/Export.hpp"
#include "host/PackageNames.hpp"

namespace codemapping_cpp {

// The object behind a 1-by-1 script value of class `className` (or a class derived from it);
// any other value raises "tessaldictionary:mapping:WrongObjectClass".
CODEMAPPING_API vn::mi::Handle& handleFromM(const qvArray& value, const std::string& className);

template <class T>
T& objectFromM(const qvArray& value, const std::string& className) {
  return dynamic_cast<T&>(handleFromM(value, className));
}

// As objectFromM, for an object that is to be taken over from the scripting side: `current`
// (the object already held) is given back as it is; any other object that C++ already holds
// raises "tessaldictionary:mapping:ObjectHeldElsewhere", as two owners would delete it twice.
CODEMAPPING_API vn::mi::Handle& takeableHandleFromM(const qvArray& value,
                                                    const std::string& className,
                                                    const vn::mi::Handle* current);

template <class T>
T& takeableFromM(const qvArray& value, const std::string& className, const T* current) {
  return dynamic_cast<T&>(takeableHandleFromM(value, className, current));
}

// A method's input that takes an object of class T over from the scripting side, as
// takeableFromM does with no object held yet.
template <PackageClass T>
struct TakenOver {
  T& object;
};

}  // namespace codemapping_cpp

namespace vn::mi {

// Properties carry the package's classes, and the host's function deployments, as objects that
// a value of another class cannot stand in for.
template <codemapping_cpp::PackageClass T>
requires std::derived_from<T, Handle>
struct ScriptObjectType<T> {
  static constexpr const char* name = codemapping_cpp::scriptClassName<T>;
  static T& fromM(const qvArray& value) { return codemapping_cpp::objectFromM<T>(value, name); }
};

template <codemapping_cpp::PackageClass T>
struct ScriptValue<codemapping_cpp::TakenOver<T>> {
  static constexpr ValueKind kind = ValueKind::Object;
  static constexpr const char* typeText = codemapping_cpp::scriptClassName<T>;
  static codemapping_cpp::TakenOver<T> fromM(const qvArray& value) {
    return {codemapping_cpp::takeableFromM<T>(value, typeText, nullptr)};
  }
};

template <>
struct ScriptObjectType<FunctionDeployment> {
  static constexpr const char* name = FunctionDeployment::kClassName;
  static FunctionDeployment& fromM(const qvArray& value) {
    return codemapping_cpp::objectFromM<FunctionDeployment>(value, name);
  }
};

}  // namespace vn::mi
