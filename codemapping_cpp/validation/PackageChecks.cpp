#include "validation/PackageChecks.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <vantor/codespecifications.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/functions.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "validation/CppValidation.hpp"

namespace codemapping_cpp {

namespace {

using vn::fcncall::CompVantorFunction;

// The mapping's function entries as the check began, each name's first entry found without a
// search; an entry deleted while a script runs reads as none.
class FunctionEntries {
 public:
  explicit FunctionEntries(CppModelMapping* mapping) {
    if (!mapping) return;
    for (const auto& entry : mapping->getVnFcnsVecMutable().snapshot())
      if (const VantorFunctionMapping* function = entry.get())
        byName_.try_emplace(function->getVantorEntryPointFunctionName(), entry);
  }

  // The prototype the entry of that name is mapped to; null for no entry and for an entry
  // without a prototype, which has nothing to compare.
  const FunctionPrototype* mappedPrototype(const std::u16string& name) const {
    const auto found = byName_.find(name);
    const VantorFunctionMapping* entry = found == byName_.end() ? nullptr : found->second.get();
    return entry ? entry->getMappedTo() : nullptr;
  }

 private:
  std::unordered_map<std::u16string, vn::mi::WeakRef<VantorFunctionMapping>> byName_;
};

CppModelMapping* cppMappingOf(const VNRootBD& model) {
  return dynamic_cast<CppModelMapping*>(
      model.getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
}

// The block's default prototype, freed with the check.
std::unique_ptr<FunctionPrototype> defaultPrototypeOf(const VNBlock* block) {
  return std::unique_ptr<FunctionPrototype>(
      CppModelMappingFactory().getCodePrototypeForVantorFunction(block, false));
}

bool isFunctionSubsystem(const VNBlock* block) {
  return block && block->getType() == VN_BLOCK_SUBSYSTEM &&
         SubsystemBlock::GetIsVantorFunctionBlock(block);
}

bool isFunctionCaller(const VNBlock* block) {
  return block && block->getType() == VN_BLOCK_FUNCTION_CALLER;
}

std::string utf8(std::u16string_view text) { return vn::utf16ToUtf8(text); }

// ---- "checkMappingsToChartixFcns"

// The block a function is checked by: its defining block here, else its first caller here.
const VNBlock* blockOf(const CompVantorFunction& function) {
  if (function.isDefinedInThisModel()) return function.getBlock();
  if (function.isCalledInThisModel()) return function.getCallerBlocks().front();
  return nullptr;
}

// One item per caller whose function is mapped to another prototype than its default one.
vn::Diagnostic chartixCallerFaults(const VNRootBD& model, const FunctionEntries& entries,
                                   const CompVantorFunction& function) {
  vn::Diagnostic found;
  if (!MappingServicesUtil::isChartixOrChild(blockOf(function))) return found;
  for (const VNBlock* caller : function.getCallerBlocks()) {
    if (!isFunctionSubsystem(caller) && !isFunctionCaller(caller)) continue;
    const std::string name = GraphicalClasses::getFunctionName(caller);
    const FunctionPrototype* mapped = entries.mappedPrototype(vn::utf8ToUtf16(name));
    if (!mapped) continue;
    std::vector<VNBlock*> blocks;
    MappingServicesUtil::getBlocksAssociatedWithFunctionName(name, &model, blocks);
    if (blocks.empty() || defaultPrototypeOf(blocks.front())->isEqual(*mapped)) continue;
    found.append(vn::Diagnostic::create("tessaldictionary:mapping",
                                        "FunctionMappingForChartixFunctionCaller",
                                        {utf8(model.getName()), name, mapped->getPrototype()}));
  }
  return found;
}

// ---- "checkModelRefFPC"

bool checksModelReferences(const VNRootBD& model, const VNCompBD* compiled) {
  return compiled && VNRootBDAPI::getIsKVBTarget(model) && !VNRootBDAPI::getGXLAutosarCtrl(model) &&
         !model.getGXLExternMdlXlate() && CppValidation::isCompiledForCppClass(model);
}

// The model's name in a block path, where a slash inside a name is doubled.
std::u16string modelNameOf(std::u16string_view path) {
  std::u16string name;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] == u'/' && (at + 1 == path.size() || path[at + 1] != u'/')) break;
    if (path[at] == u'/') ++at;
    name += path[at];
  }
  return name;
}

// Compares the prototypes that one exported function has across the model references with the
// reference prototype, one item per comparison that differs.
class ExportedFunctionCheck {
 public:
  ExportedFunctionCheck(const VNCompBD& compiled, const CppModelMapping* mapping,
                        const FunctionEntries& entries)
      : compiled_(compiled), mapping_(mapping), entries_(entries) {}

  void check(const CompVantorFunction& function, vn::Diagnostic& found) {
    name_ = utf8(function.getName());
    mapped_ = false;
    const bool fromReferencedModel = setReference(function);
    if (!reference_) return;
    if (fromReferencedModel) compareCallers(function, found);
    compareOtherModels(function, found);
  }

 private:
  // The prototype the others are compared with; none for a function of no such origin. True
  // for a function that a referenced model exports.
  bool setReference(const CompVantorFunction& function) {
    reference_.reset();
    const VNBlock* block = function.getBlock();
    if (!function.isDefinedInThisModel() && block && block->getType() == VN_BLOCK_MODEL_REFERENCE &&
        block->getReferencedModel()) {
      reference_ = std::make_unique<FunctionPrototype>(MappingServicesUtil::getModelRefFcnPrototype(
          compiled_, block->getReferencedModel()->getName(), name_, mapped_));
      return true;
    }
    if (function.isDefinedInThisModel() && isFunctionSubsystem(block)) {
      if (!mapping_) {
        reference_ = defaultPrototypeOf(block);
      } else if (const FunctionPrototype* mapped = entries_.mappedPrototype(function.getName())) {
        reference_.reset(mapped->Copy());
      }
    }
    return false;
  }

  void compareCallers(const CompVantorFunction& function, vn::Diagnostic& found) const {
    for (const VNBlock* caller : function.getCallerBlocks()) {
      if (!isFunctionCaller(caller)) continue;
      if (mapping_) {
        if (const FunctionPrototype* mapped = entries_.mappedPrototype(function.getName()))
          compare(*mapped, found);
      } else if (mapped_ && function.getScope().empty()) {
        compare(*defaultPrototypeOf(caller), found);
      }
    }
  }

  void compareOtherModels(const CompVantorFunction& function, vn::Diagnostic& found) {
    const std::u16string& here = compiled_.getRootBD().getName();
    for (const std::u16string& path : function.getPaths()) {
      const std::u16string model = modelNameOf(path);
      if (model == here) continue;
      const FunctionPrototype reported(
          MappingServicesUtil::getModelRefFcnPrototype(compiled_, model, name_, mapped_));
      if (mapped_ && !reference_->empty() && !reported.empty()) compare(reported, found);
    }
  }

  void compare(const FunctionPrototype& other, vn::Diagnostic& found) const {
    if (other.isEqual(*reference_)) return;
    found.append(vn::Diagnostic::create("tessaldictionary:mapping", "IncompatiblePrototype",
                                        {other.getPrototype(), reference_->getPrototype()}));
  }

  const VNCompBD& compiled_;
  const CppModelMapping* mapping_;
  const FunctionEntries& entries_;
  std::string name_;
  bool mapped_ = false;  // the host's flag: a model of the hierarchy maps the function
  std::unique_ptr<FunctionPrototype> reference_;
};

}  // namespace

vn::Diagnostic PackageChecks::checkMappingsToChartixFcns(VNRootBD& model) {
  CppModelMapping* mapping = cppMappingOf(model);
  const VNCompBD* compiled = model.getCompBd();
  if (!mapping || !compiled) return {};
  const FunctionEntries entries(mapping);
  for (const CompVantorFunction& function : compiled->getCompVantorFunctions()) {
    vn::Diagnostic found = chartixCallerFaults(model, entries, function);
    if (!found.empty()) return found;
  }
  return {};
}

vn::Diagnostic PackageChecks::checkModelRefFPC(VNRootBD& model) {
  const VNCompBD* compiled = model.getCompBd();
  if (!checksModelReferences(model, compiled)) return {};
  CppModelMapping* mapping = cppMappingOf(model);
  const FunctionEntries entries(mapping);
  ExportedFunctionCheck check(*compiled, mapping, entries);
  vn::Diagnostic found;
  for (const CompVantorFunction& function : compiled->getCompVantorFunctions())
    if (function.getFunctionCompiledVisibility() == VN_FUNCTION_EXPORTED &&
        !function.isSkippedByChecks())
      check.check(function, found);
  return found;
}

}  // namespace codemapping_cpp
