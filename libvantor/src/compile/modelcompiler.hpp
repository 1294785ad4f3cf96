#pragma once

// The compile step: every model of a hierarchy, each once, those referenced first.
#include <memory>
#include <vector>

#include "compile/functiontable.hpp"
#include "vantor/compiledmodel.hpp"

namespace vn::detail {

class ModelCompiler {
 public:
  static std::shared_ptr<const VNCompBD> compile(VNRootBD& top, const CompileOptions& options);

 private:
  struct Compiled {
    VNRootBD* model;
    std::shared_ptr<const VNCompBD> form;
    VNTaskIdentifiers newIdentifiers;
  };
  // The models `top` reaches, each once, every model after those it references.
  static std::vector<VNRootBD*> hierarchyOf(VNRootBD& top);
  static Compiled compileOne(VNRootBD& model, const VNCompBD::Build& build,
                             const CompiledForms& done);
  static std::shared_ptr<const VNCompBD::Revision> revisionOf(const VNRootBD& model,
                                                              const CompiledForms& done);
  static void commit(const Compiled& compiled);
};

}  // namespace vn::detail
