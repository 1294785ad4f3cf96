#pragma once

#include <string>

#include <vantor/handle.hpp>
#include <vantor/qvarray.hpp>

#include "host/Export.hpp"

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

}  // namespace codemapping_cpp
