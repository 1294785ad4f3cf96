// A host integrator's program that builds its model in code and reaches the plug-in through its
// public header alone.
#include <iostream>
#include <memory>

#include <codemapping_cpp/codemapping_cpp.hpp>

int main() {
  const codemapping_cpp::Model model(std::make_unique<VNRootBD>(u"consumer"));
  if (model.mappingWasSaved()) return 1;
  const codemapping_cpp::MappingObject mapping = model.mapping();
  mapping.setText("DeploymentType", "Component");
  std::cout << mapping.className() << " " << mapping.text("DeploymentType") << " "
            << vn::kPackageVersion << "\n";
  return 0;
}
