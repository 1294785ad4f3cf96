#pragma once

#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>
#include <vantor/typedproperty.hpp>

#include "host/PackageNames.hpp"
#include "host/ScriptObjects.hpp"

namespace codemapping_cpp {

// The process-wide class object of the package class T, created on first call; `define`
// declares its members when the class system first needs them.
template <PackageClass T>
vn::mi::HandleClass& classObject(void (*define)(vn::mi::HandleClass&)) {
  static vn::mi::HandleClass handleClass(T::kScriptName, "", define);
  return handleClass;
}

// The constructor of a scripting class: no inputs; it binds a default-constructed T to the new
// script object, which the scripting side owns.
template <PackageClass T>
vn::mi::MethodInfo defaultConstructor(int attributes) {
  return {.name = scriptClassName<T>,
          .attributes = attributes,
          .inputs = {},
          .outputs = {scriptClassName<T>},
          .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
            return {vn::mi::Handle::constructInM(new T())};
          }};
}

// The constructor, then the host's private "delete" method, as every constructible class
// registers them.
template <PackageClass T>
void addConstructorAndPrivateDelete(vn::mi::HandleClass& cls, int attributes) {
  cls.addConstructor(defaultConstructor<T>(attributes));
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
}

}  // namespace codemapping_cpp
