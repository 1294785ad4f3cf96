/*
 * Turns a script value into the one C++ object behind it, or raises an error that tells the
 * value's size and class. The taking variant runs the same check first and then adds the ownership
 * rule, so a wrong class is reported before a wrong owner.
 */
#include "host/ScriptObjects.hpp"

#include <vantor/diagnostic.hpp>

namespace codemapping_cpp {

namespace {

// The class of the one object a value holds, which may differ from its array's class.
std::string classOfElement(const qvArray& value) {
  if (value.type() == qvArray::Type::Object && value.numel() == 1)
    if (const vn::mi::Handle* object = value.objectRef(0).get())
      return object->getFullyQualifiedObexTypeName();
  return value.className();
}

}  // namespace

vn::mi::Handle& handleFromM(const qvArray& value, const std::string& className) {
  // The count is tested first, so fromM sees only single values; a 1-by-2 array goes straight to
  // the error.
  vn::mi::Handle* object = value.numel() == 1 ? vn::mi::Handle::fromM(value, className) : nullptr;
  if (!object) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "WrongObjectClass",
                               {className, std::to_string(value.rows()),
                                std::to_string(value.cols()), classOfElement(value)}));
  }
  return *object;
}

vn::mi::Handle& takeableHandleFromM(const qvArray& value, const std::string& className,
                                    const vn::mi::Handle* current) {
  vn::mi::Handle& object = handleFromM(value, className);
  // A null `current` matches no object, so then only script-owned ones pass.
  if (&object != current && object.owner() != vn::mi::Owner::Script) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "ObjectHeldElsewhere", {className}));
  }
  return object;
}

}  // namespace codemapping_cpp
