#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>
#include <vantor/typedproperty.hpp>

#include "host/Export.hpp"
#include "host/ScriptObjects.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// Raises "tessaldictionary:mapping:ParentFixedByList": a listed object keeps the parent that
// lists it.
[[noreturn]] CODEMAPPING_API void raiseParentFixedByList(const std::string& className);

// The parent mapping a script value names (an empty value clears the link).
CODEMAPPING_API CppModelMapping* parentMappingFromM(const qvArray& value);

// The property "ParentMapping" of a child class C of the model mapping. Setting it goes
// through parentMappingFromM and the child's setParentMapping, which decide what a script may
// link a child to.
template <class C>
vn::mi::PropInfo parentMappingProperty(int flags = 3) {
  return vn::mi::property(
      "ParentMapping", &C::getParentMapping,
      [](C& child, const qvArray& value) { child.setParentMapping(parentMappingFromM(value)); },
      {.flags = flags});
}

}  // namespace codemapping_cpp
