#include "sync/DefaultPrototypes.hpp"

#include <string>

#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/SyncSupport.hpp"

namespace codemapping_cpp {

namespace {

constexpr int kBothFunctionsAndCallers = -1;

std::unique_ptr<FunctionPrototype> askHost(const VNBlock* block) {
  return std::unique_ptr<FunctionPrototype>(
      CppModelMappingFactory().getCodePrototypeForVantorFunction(block, false));
}

}  // namespace

DefaultPrototypes DefaultPrototypes::forPass(const VNRootBD& model,
                                             const FunctionBlocksAndCallers& noted,
                                             const OwningList<VantorFunctionMapping>& functions) {
  DefaultPrototypes asked;
  if (!model.definesOrCallsFunctions()) return asked;
  // Per function name, whether its mapping will have a prototype text by then.
  std::unordered_map<std::u16string, bool> filled;
  const auto ask = [&](VNBlock* block) {
    const std::u16string& name = SyncSupport::functionName(*block);
    auto [entry, first] = filled.try_emplace(name, false);
    if (first) {
      const VantorFunctionMapping* listed = functions.findByName(name);
      entry->second = listed && !listed->needsDefaultPrototype();
    }
    if (entry->second) return;
    std::unique_ptr<FunctionPrototype> prototype = askHost(block);
    entry->second = !prototype->empty();
    asked.byBlock_.insert_or_assign(block, std::move(prototype));
  };
  visitPrefetched(noted.inOrder(kBothFunctionsAndCallers), SyncSupport::kFetchAhead,
                  SyncSupport::fetchFunctionName, ask);
  return asked;
}

std::unique_ptr<FunctionPrototype> DefaultPrototypes::take(const VNBlock* block) {
  const auto found = byBlock_.find(block);
  if (found == byBlock_.end()) return askHost(block);
  std::unique_ptr<FunctionPrototype> taken = std::move(found->second);
  // Each answer is handed out once; a second take for the block asks the host again.
  byBlock_.erase(found);
  return taken;
}

}  // namespace codemapping_cpp
