#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

inline constexpr const char* kModelMappingClassName = "Vantor.CppModelMapping.ModelMapping";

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
