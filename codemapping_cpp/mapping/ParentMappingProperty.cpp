/*
 * Raises the error for a listed child, with the class name as its argument, and converts script
 * values into parent pointers.
 */
#include "mapping/ParentMappingProperty.hpp"

#include <vantor/diagnostic.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

void raiseParentFixedByList(const std::string& className) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("tessaldictionary:mapping", "ParentFixedByList", {className}));
}

CppModelMapping* parentMappingFromM(const qvArray& value) {
  return vn::mi::ScriptValue<CppModelMapping*>::fromM(value);
}

}  // namespace codemapping_cpp
