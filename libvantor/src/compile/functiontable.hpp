#pragma once

// The compiled function table of one model, collected while the compile walks its blocks.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vantor/compiledmodel.hpp"
#include "vantor/diagnostic.hpp"

namespace vn::detail {

// The compiled forms of the models compiled so far in one compile.
using CompiledForms = std::unordered_map<const VNRootBD*, std::shared_ptr<const VNCompBD>>;

class FunctionTableBuilder {
 public:
  // `referenced` holds the compiled form of every model this one references.
  explicit FunctionTableBuilder(const CompiledForms& referenced) : referenced_(referenced) {}

  // Function blocks define, callers call, and model-reference blocks bring what their models
  // export; other blocks add nothing.
  void add(const VNBlock& block, Diagnostic& problems);
  std::vector<fcncall::CompVantorFunction> finish();

 private:
  using Properties = fcncall::CompVantorFunction::Properties;
  Properties& entryFor(const std::u16string& name);
  void addDefinition(const VNBlock& block, Diagnostic& problems);
  void addExports(const VNBlock& modelReference, Diagnostic& problems);
  void addReferencedPaths();

  const CompiledForms& referenced_;
  std::vector<Properties> entries_;
  std::unordered_map<std::u16string, std::size_t> index_;
  // The models referenced, each once, in the order first met.
  std::vector<const VNCompBD*> referencedForms_;
  std::unordered_set<const VNCompBD*> referencedFormSet_;
};

}  // namespace vn::detail
