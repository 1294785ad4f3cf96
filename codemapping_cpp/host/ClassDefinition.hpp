#pragma once

#include <string>
#include <type_traits>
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

// A property read and set through member functions of C, converted by `toM` and `fromM`; both
// accessors report `type`.
template <class C, class R, class A>
vn::mi::PropInfo accessorProperty(const char* name, const char* type, R (C::*get)() const,
                                  qvArray (*toM)(const std::decay_t<R>&), void (C::*set)(A),
                                  std::decay_t<A> (*fromM)(const qvArray&), int flags,
                                  VnFeature* feature = nullptr) {
  return {.name = name,
          .type = "",
          .getter = vn::mi::memberGetter(get, toM),
          .getterType = type,
          .setter = vn::mi::memberSetter(set, fromM),
          .setterType = type,
          .flags = flags,
          .feature = feature};
}

}  // namespace codemapping_cpp
