#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>
#include <vantor/qvarray.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

inline constexpr const char* kModelMappingClassName = "Vantor.CppModelMapping.ModelMapping";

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

// Raises "tessaldictionary:mapping:ParentFixedByList": a listed object keeps the parent that
// lists it.
[[noreturn]] CODEMAPPING_API void raiseParentFixedByList(const std::string& className);

// A parent mapping as a script value (a 0-by-0 model-mapping array when there is none) and
// back (an empty value clears the link).
CODEMAPPING_API qvArray parentMappingToM(const CppModelMapping* parent);
CODEMAPPING_API CppModelMapping* parentMappingFromM(const qvArray& value);

// The property "ParentMapping" of a child class C of the model mapping.
template <class C>
vn::mi::PropInfo parentMappingProperty(int flags = 3) {
  return {.name = "ParentMapping",
          .type = "",
          .getter =
              [](const vn::mi::Handle& h) {
                return parentMappingToM(dynamic_cast<const C&>(h).getParentMapping());
              },
          .getterType = kModelMappingClassName,
          .setter =
              [](vn::mi::Handle& h, const qvArray& value) {
                dynamic_cast<C&>(h).setParentMapping(parentMappingFromM(value));
              },
          .setterType = kModelMappingClassName,
          .flags = flags};
}

}  // namespace codemapping_cpp
