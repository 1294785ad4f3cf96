#include "host/ScriptObjects.hpp"

#include <vantor/diagnostic.hpp>

namespace codemapping_cpp {

vn::mi::Handle& handleFromM(const qvArray& value, const std::string& className) {
  vn::mi::Handle* object = value.numel() == 1 ? vn::mi::Handle::fromM(value, className) : nullptr;
  if (!object) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "WrongObjectClass",
                               {className, std::to_string(value.rows()),
                                std::to_string(value.cols()), value.className()}));
  }
  return *object;
}

vn::mi::Handle& takeableHandleFromM(const qvArray& value, const std::string& className,
                                    const vn::mi::Handle* current) {
  vn::mi::Handle& object = handleFromM(value, className);
  if (&object != current && object.owner() != vn::mi::Owner::Script) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "ObjectHeldElsewhere", {className}));
  }
  return object;
}

}  // namespace codemapping_cpp
