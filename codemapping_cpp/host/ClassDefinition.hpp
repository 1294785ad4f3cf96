#pragma once

#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

namespace codemapping_cpp {

// The constructor of a scripting class: no inputs; it binds a default-constructed T to the new
// script object, which the scripting side owns.
template <class T>
vn::mi::MethodInfo defaultConstructor(const std::string& className, int attributes) {
  return {.name = className,
          .attributes = attributes,
          .inputs = {},
          .outputs = {className},
          .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
            return {vn::mi::Handle::constructInM(new T())};
          }};
}

// The constructor, then the host's private "delete" method, as every constructible class
// registers them.
template <class T>
void addConstructorAndPrivateDelete(vn::mi::HandleClass& cls, const std::string& className,
                                    int attributes) {
  cls.addConstructor(defaultConstructor<T>(className, attributes));
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
}

}  // namespace codemapping_cpp
