#include <memory>
#include <vector>

#include "vantor/compiledmodel.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"

namespace vn {

std::shared_ptr<const VNCompBD> compileForCodeGeneration(VNRootBD& model,
                                                         const CompileOptions& options) {
  std::shared_ptr<const VNCompBD> compiled = compile(model, options);
  runCompileTimePass(model);
  return compiled;
}

void runCompileTimePass(VNRootBD& model) {
  // As they are once the compile is done: a mapping a hook destroys reads as gone.
  std::vector<mi::WeakRef<ModelMapping>> mappings;
  for (ModelMapping* mapping : model.getMappingManager().activeModelMappings())
    mappings.emplace_back(mapping);
  for (const mi::WeakRef<ModelMapping>& link : mappings) {
    if (ModelMapping* mapping = link.get()) mapping->syncCompile();
    if (ModelMapping* mapping = link.get()) mapping->populateCImplementations();
  }
}

}  // namespace vn
