// A host integrator's program: it links the plug-in and works with its C++ classes.
#include <iostream>

#include <frame/Registration.hpp>
#include <mapping/CppModelMapping.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>
#include <vantor/version.hpp>

int main() {
  QNInitialize_codemapping_cpp(nullptr);
  VNRootBD model(u"consumer");
  vn::ModelMapping& made =
      model.getMappingManager().createModelMapping(codemapping_cpp::CppModelMapping::getKey());
  // createModelMapping returns the base type. Casting its address yields null for another class
  // instead of throwing, and the program then exits with 1 before it prints anything.
  auto* mapping = dynamic_cast<codemapping_cpp::CppModelMapping*>(&made);
  if (!mapping) return 1;
  mapping->setDeploymentTypeFromString("Component");
  // The deployment type comes back as UTF-16, so it is converted before it reaches cout.
  std::cout << mapping->getFullyQualifiedObexTypeName() << " "
            << vn::utf16ToUtf8(mapping->getDeploymentTypeAsString()) << " " << vn::kPackageVersion
            << "\n";
  return 0;
}
