#include "host/ScriptObjects.hpp"

#include <vantor/diagnostic.hpp>

#include "mapping/CppModelMapping.hpp"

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

void raiseParentFixedByList(const std::string& className) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("tessaldictionary:mapping", "ParentFixedByList", {className}));
}

qvArray parentMappingToM(const CppModelMapping* parent) {
  return parent ? parent->toM() : qvArray::objects(kModelMappingClassName, 0, 0);
}

CppModelMapping* parentMappingFromM(const qvArray& value) {
  if (value.isEmpty()) return nullptr;
  return &objectFromM<CppModelMapping>(value, kModelMappingClassName);
}

}  // namespace codemapping_cpp
