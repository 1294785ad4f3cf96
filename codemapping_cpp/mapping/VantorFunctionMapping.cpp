/*
 * Ties a host function to its code prototype and to the C implementation described for it. The
 * prototype is owned through mappedTo_; the implementation is only watched through a weak lifetime
 * token, and is told when this mapping starts or stops referring to it. setMappedTo and setCImpl
 * return early when nothing changes and fire no event, so map and setCodeFunctionName announce the
 * update themselves.
 */
#include "mapping/VantorFunctionMapping.hpp"

#include <vantor/codespecifications.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/functions.hpp>
#include <vantor/script.hpp>
#include <vantor/sidservice.hpp>
#include <vantor/text.hpp>

#include "calls/PrototypeUtils.hpp"
#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/CppModelMappingFactory.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/ModelChange.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kInputOutputArguments =
    "tessal.mapping.internal.VantorFunctionMapping.getCodeInputOutputArguments";

void appendTexts(const qvArray& list, std::vector<std::string>& texts) {
  for (const std::u16string& text : list.toTextVector()) texts.push_back(vn::utf16ToUtf8(text));
}

}  // namespace

// cImpl_ stays null in the copy: only the source mapping is attached to the implementation, and a
// pointer copied without attach would break that pairing.
VantorFunctionMapping::VantorFunctionMapping(const VantorFunctionMapping& other)
    : FunctionMapping(other),
      mappedTo_(other.mappedTo_ ? vn::mi::makeCppOwned<FunctionPrototype>(*other.mappedTo_)
                                : nullptr) {}

VantorFunctionMapping::~VantorFunctionMapping() {
  setMappedTo(nullptr);
  // Detaches from a living implementation, which would otherwise still have this destroyed mapping
  // attached.
  setCImpl(nullptr);
}

std::string VantorFunctionMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<VantorFunctionMapping>;
}

void VantorFunctionMapping::setMappedTo(FunctionPrototype* prototype) {
  if (prototype == mappedTo_.get()) return;
  // A prototype that another C++ owner holds raises here, before anything changes.
  mappedTo_ = vn::mi::adoptCppOwned(prototype);
}

GXL_CORE::CImplementation* VantorFunctionMapping::getCImpl() const {
  return cImplAlive_.expired() ? nullptr : cImpl_;
}

void VantorFunctionMapping::setCImpl(GXL_CORE::CImplementation* impl) {
  // Going through getCImpl keeps release from being called on a deleted implementation. It gives
  // null in that case, so a new implementation allocated at the deleted one's address still counts
  // as a change and gets attached.
  GXL_CORE::CImplementation* current = getCImpl();
  if (impl == current) return;
  if (current) current->getCOSI().release(this);
  cImpl_ = impl;
  cImplAlive_ = impl ? impl->lifetime() : std::weak_ptr<const void>();
  if (impl) impl->getCOSI().attach(this);
}

// A non-empty text replaces the prototype but keeps the C implementation; an empty one drops both.
void VantorFunctionMapping::map(const std::string& prototypeText) {
  if (prototypeText.empty())
    unmap();
  else
    setMappedTo(new FunctionPrototype(prototypeText));
  MappingUtils::fireEvent(this, CppModelMapping::vnFcnMappingEntityUpdatedMsg);
}

void VantorFunctionMapping::unmap() {
  setMappedTo(nullptr);
  setCImpl(nullptr);
}

bool VantorFunctionMapping::needsDefaultPrototype() const {
  return mappedTo_ && mappedTo_->empty();
}

void VantorFunctionMapping::remapIfEmpty(const VNBlock* block) {
  // A mapping with no prototype at all stays unmapped; only a prototype with an empty text gets
  // the default.
  if (!needsDefaultPrototype()) return;
  setMappedTo(CppModelMappingFactory().getCodePrototypeForVantorFunction(block, false));
}

std::u16string VantorFunctionMapping::codeFunctionName() const {
  if (!mappedTo_) return {};
  std::u16string name = vn::utf8ToUtf16(mappedTo_->getCodeFunctionName());
  // The script's marker is no function name: the code would be named after it otherwise.
  return name == PrototypeUtils::kNoNameMarker ? std::u16string() : name;
}

bool VantorFunctionMapping::hasValidMappedTo() const { return codeFunctionName().empty(); }

std::u16string VantorFunctionMapping::getMappedToKey() const { return codeFunctionName(); }

void VantorFunctionMapping::setCodeFunctionName(const std::u16string& name) {
  if (!mappedTo_) return;
  // Compares with the filtered name: an empty name given while the prototype yields the marker
  // counts as unchanged, so nothing is renamed or announced.
  if (name == codeFunctionName()) return;
  mappedTo_->setCodeFunctionName(vn::utf16ToUtf8(name));
  announceChange(*this, CppModelMapping::vnFcnMappingEntityUpdatedMsg);
}

void VantorFunctionMapping::getCodeInputOutputArguments(const VNRootBD* root,
                                                        std::vector<std::string>& inputs,
                                                        std::vector<std::string>& outputs) const {
  if (!mappedTo_) return;
  std::vector<VNBlock*> blocks;
  MappingServicesUtil::getBlocksAssociatedWithFunctionName(
      vn::utf16ToUtf8(getVantorEntryPointFunctionName()), root, blocks);
  // Without a block there is no SID to hand the script, so both lists stay as they were.
  if (blocks.empty()) return;
  std::vector<qvArray> results(2);
  if (auto error = vnsvFEVAL_NoThrow(kInputOutputArguments, 2, results,
                                     {qvArray::text(SIDServiceVN::getFullSID(blocks.front())),
                                      qvArray::text(mappedTo_->getPrototype())}))
    vnsvThrowIExceptionFromDiagnostic(*error);
  // Reached only when the script succeeded, so a script error raised above adds nothing to either
  // list.
  appendTexts(results.at(0), inputs);
  appendTexts(results.at(1), outputs);
}

}  // namespace codemapping_cpp
