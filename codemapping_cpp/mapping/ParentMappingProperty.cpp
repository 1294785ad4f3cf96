#include "mapping/ParentMappingProperty.hpp"

#include <vantor/diagnostic.hpp>

#include "host/ScriptObjects.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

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
