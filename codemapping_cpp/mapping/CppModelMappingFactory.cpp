/*
 * Builds new mappings by constructing each under its model-side name, linking it to its model
 * mapping and releasing it as a raw pointer. Step and output functions share one path, where the
 * code function text may come first from the legacy object and then from a single output function,
 * the later source winning. Function-block mappings get a prototype whose text a host script
 * returns. The factory keeps no state between calls, so a temporary one serves as well as a
 * lasting one.
 */
#include "mapping/CppModelMappingFactory.hpp"

#include <memory>
#include <string>
#include <utility>

#include <vantor/functions.hpp>
#include <vantor/model.hpp>
#include <vantor/text.hpp>

#include "host/ScriptCalls.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kDefaultPrototype =
    "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock";

// The mapping stays in its unique_ptr until the parent is set, so an exception on the way frees
// it; after the release the caller must take care of it.
template <class M>
M* linked(std::unique_ptr<M> made, CppModelMapping* mapping) {
  made->setParentMapping(mapping);
  return made.release();
}

// The output function a new one inherits from: the only one the mapping lists, else none.
const PeriodicFunctionMapping* onlyListedOutput(CppModelMapping* mapping) {
  // The mapping is dereferenced unchecked, so makeStepFcn and makeOutputFcn need a real one.
  const CppModelMapping::PeriodicList& outputs = mapping->getOutputFcnsVecMutable();
  return outputs.size() == 1 ? outputs.front() : nullptr;
}

// A null mapping or a missing model counts as having no legacy object. A true result thus also
// proves that `mapping` is not null, which the callers rely on when they ask it for text.
bool hasLegacyObject(const CppModelMapping* mapping) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  return model && model->getGXLCPPFcnClass();
}

}  // namespace

EntryPointMapping* CppModelMappingFactory::makeInitializeFcn(CppModelMapping* mapping) const {
  auto made = std::make_unique<EntryPointMapping>(u"Initialize");
  // The legacy name goes into the code function name alone. The entry is still constructed as
  // "Initialize", the name by which the model mapping looks it up.
  if (hasLegacyObject(mapping)) made->setCodeFunctionName(mapping->populateInitializeNameFromFPC());
  return linked(std::move(made), mapping);
}

// Takes no text from the legacy object, even where the model has one.
EntryPointMapping* CppModelMappingFactory::makeTerminateFcn(CppModelMapping* mapping) const {
  return linked(std::make_unique<EntryPointMapping>(u"Terminate"), mapping);
}

EntryPointMapping* CppModelMappingFactory::makeResetFcn(CppModelMapping* mapping,
                                                        const std::string& name) const {
  return linked(std::make_unique<EntryPointMapping>(vn::utf8ToUtf16(name)), mapping);
}

PeriodicFunctionMapping* CppModelMappingFactory::makePeriodicFcn(
    CppModelMapping* mapping, int taskNumber, bool noSuffix, const std::string& baseName) const {
  return makeNamedPeriodicFcn(mapping, taskNumber, noSuffix, vn::utf8ToUtf16(baseName));
}

// The passes make a periodic function per task: its name is built once, without conversions.
PeriodicFunctionMapping* CppModelMappingFactory::makeNamedPeriodicFcn(
    CppModelMapping* mapping, int taskNumber, bool noSuffix, std::u16string_view baseName) const {
  // nameOf takes `noSuffix` before `taskNumber`, the reverse of the order here. Since bool and int
  // convert into each other silently, swapped arguments would still compile.
  return linked(std::make_unique<PeriodicFunctionMapping>(
                    PeriodicFunctionMapping::nameOf(baseName, noSuffix, taskNumber)),
                mapping);
}

PeriodicFunctionMapping* CppModelMappingFactory::makeStepOrOutputFcn(
    CppModelMapping* mapping, int taskNumber, bool noSuffix, bool inherit,
    std::u16string_view baseName, const PeriodicFunctionMapping* onlyOutput) const {
  // Held in a unique_ptr again, because fetching the legacy text or setting the name may throw
  // before the pointer is returned.
  std::unique_ptr<PeriodicFunctionMapping> made(
      makeNamedPeriodicFcn(mapping, taskNumber, noSuffix, baseName));
  if (hasLegacyObject(mapping)) {
    // With a legacy object, a suffixed function that does not inherit keeps just its own name. One
    // without a suffix, or one that inherits, takes the legacy prototype.
    if (!noSuffix && !inherit) return made.release();
    made->setCodeFunctionName(mapping->populateStepPrototypeFromFPC());
  }
  // Comes last so that it overrides the legacy prototype. With `inherit` set and a legacy object
  // present, the function ends with the text of `onlyOutput` if there is one, and otherwise keeps
  // the legacy text.
  if (inherit && onlyOutput) made->setCodeFunctionName(onlyOutput->getCodeFunctionName());
  return made.release();
}

PeriodicFunctionMapping* CppModelMappingFactory::makeStepFcn(CppModelMapping* mapping,
                                                             int taskNumber, bool noSuffix,
                                                             bool inherit) const {
  // The source of inheritance is read from the mapping's own list, whereas makePeriodicFcnOfKind
  // uses the one its caller passes.
  return makeStepOrOutputFcn(mapping, taskNumber, noSuffix, inherit, u"Step",
                             onlyListedOutput(mapping));
}

PeriodicFunctionMapping* CppModelMappingFactory::makeOutputFcn(CppModelMapping* mapping,
                                                               int taskNumber, bool noSuffix,
                                                               bool inherit) const {
  return makeStepOrOutputFcn(mapping, taskNumber, noSuffix, inherit, u"Output",
                             onlyListedOutput(mapping));
}

PeriodicFunctionMapping* CppModelMappingFactory::makeUpdateFcn(CppModelMapping* mapping,
                                                               int taskNumber,
                                                               bool noSuffix) const {
  return makeNamedPeriodicFcn(mapping, taskNumber, noSuffix, u"Update");
}

PeriodicFunctionMapping* CppModelMappingFactory::makePeriodicFcnOfKind(
    CppModelMapping* mapping, int kind, int taskNumber, bool noSuffix, bool inherit,
    const PeriodicFunctionMapping* onlyOutput) const {
  switch (kind) {
    case 0:
      return makeStepOrOutputFcn(mapping, taskNumber, noSuffix, inherit, u"Step", onlyOutput);
    case 1:
      return makeStepOrOutputFcn(mapping, taskNumber, noSuffix, inherit, u"Output", onlyOutput);
    case 2:
      // Update functions take neither legacy nor inherited text, so `inherit` and `onlyOutput`
      // have no effect for this kind.
      return makeUpdateFcn(mapping, taskNumber, noSuffix);
    default:
      return nullptr;
  }
}

VantorFunctionMapping* CppModelMappingFactory::makeVantorFunction(CppModelMapping* mapping,
                                                                  const VNBlock* block) const {
  // The script is asked before the mapping is built, so an error it raises leaves nothing half
  // made.
  return makeVantorFunction(
      mapping, block,
      std::unique_ptr<FunctionPrototype>(getCodePrototypeForVantorFunction(block, false)));
}

VantorFunctionMapping* CppModelMappingFactory::makeVantorFunction(
    CppModelMapping* mapping, const VNBlock* block,
    std::unique_ptr<FunctionPrototype> prototype) const {
  auto made = std::make_unique<VantorFunctionMapping>(
      vn::utf8ToUtf16(GraphicalClasses::getFunctionName(block)));
  // The mapping receives the raw pointer, and this function no longer frees the prototype. The
  // mapping's name is read from the block, not from the prototype.
  made->setMappedTo(prototype.release());
  return linked(std::move(made), mapping);
}

FunctionPrototype* CppModelMappingFactory::getCodePrototypeForVantorFunction(
    const VNBlock* block, bool noReturnedValue) const {
  // A null block is sent to the script as handle 0.0. The result is a new object that the caller
  // must own, as makeVantorFunction does by wrapping it in a unique_ptr.
  const qvArray text = ScriptCalls::callForOne(
      kDefaultPrototype,
      {qvArray::scalar(block ? block->getHandle() : 0.0), qvArray::logical(noReturnedValue)});
  return new FunctionPrototype(vn::utf16ToUtf8(ScriptCalls::wideTextResult(text)));
}

}  // namespace codemapping_cpp
