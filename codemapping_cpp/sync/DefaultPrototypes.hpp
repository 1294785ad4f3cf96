#pragma once

#include <memory>
#include <unordered_map>

#include <vantor/model.hpp>

#include "host/Export.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/OwnedEntries.hpp"
#include "sync/FunctionBlocksAndCallers.hpp"

namespace codemapping_cpp {

class VantorFunctionMapping;

// The default prototypes that the function pass gives its mappings, asked of the host's script
// before a whole-model sync changes anything: a failing script then leaves the mapping as it was.
class CODEMAPPING_API DefaultPrototypes {
 public:
  // None asked in advance: each is asked when the pass needs it.
  DefaultPrototypes() = default;
  // The ones a pass over the function blocks and callers of `model`, all of them, asks for when
  // it starts from the function list `functions`: one for the first block of a new function,
  // one for each further block while its function's prototype text stays empty.
  static DefaultPrototypes forPass(const VNRootBD& model, const FunctionBlocksAndCallers& noted,
                                   const OwningList<VantorFunctionMapping>& functions);

  // The block's default prototype: the one asked in advance, else asked now.
  std::unique_ptr<FunctionPrototype> take(const VNBlock* block);

 private:
  std::unordered_map<const VNBlock*, std::unique_ptr<FunctionPrototype>> byBlock_;
};

}  // namespace codemapping_cpp
