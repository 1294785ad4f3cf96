// The model mapping's contribution to the model's structural checksum.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>

#include "mapping/BlockFcnMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/KeptOfferedTexts.hpp"
#include "mapping/MessageCustomization.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "support/Prefetch.hpp"

namespace codemapping_cpp {

namespace {

template <class T>
void addEntries(const OwningList<T>& list, const VNCompBD& compiled, vnChecksumInfoRec& record) {
  for (const T* entry : list) entry->AddToMdlStructuralChecksum(compiled, record);
}

// The customisation of a port mapping of kind P, or null. An exact type test, as no class
// derives from a port mapping: cheaper than a dynamic_cast, which a checksum does per port.
template <class P>
const MessageCustomization* customizationOf(const BlockMapping& entry) {
  if (typeid(entry) != typeid(P)) return nullptr;
  return static_cast<const P&>(entry).getCustomization().get();
}

// Visits the kept checksum text of each port's customisation in list order. The ports and
// their customisations lie wherever they were made: each is fetched ahead while the texts
// before are read.
template <class P>
void visitKeptTexts(const CppModelMapping::BlockMappingList& ports,
                    const std::function<void(std::string_view)>& visit) {
  constexpr std::size_t kFetchAhead = 8;
  visitFollowedPrefetched<kFetchAhead>(
      ports, [](const BlockMapping* entry) { prefetchBytes(entry, sizeof(P)); },
      [](const BlockMapping* entry) { return customizationOf<P>(*entry); },
      [&](const MessageCustomization& customization) { visit(customization.keptChecksumStr()); });
}

// The root ports' kept texts, inports then outports, in the order the ports give them.
void offerPortTexts(const CppModelMapping::BlockMappingList& inports,
                    const CppModelMapping::BlockMappingList& outports,
                    const std::function<void(std::string_view)>& offer) {
  visitKeptTexts<MessagePortMapping<Inport>>(inports, offer);
  visitKeptTexts<MessagePortMapping<Outport>>(outports, offer);
}

// The texts as the mapping kept them, read as the host visits them: nothing is built or copied
// for a checksum of an unchanged mapping.
class OfferedKeptTexts final : public vn::OfferedChecksumTexts {
 public:
  explicit OfferedKeptTexts(const KeptOfferedTexts& texts) : texts_(texts) {}

  void forEach(const Visit& visit) const override { visit(texts_.texts()); }

 private:
  const KeptOfferedTexts& texts_;
};

}  // namespace

std::unique_ptr<const vn::OfferedChecksumTexts> CppModelMapping::AddToMdlStructuralChecksum(
    const VNCompBD& compiled, vnChecksumInfoRec& record) const {
  if (classReference_) classReference_->AddToMdlStructuralChecksum(compiled, record);
  addEntries(oneShotFcns_, compiled, record);
  addEntries(outputFcns_, compiled, record);
  addEntries(updateFcns_, compiled, record);
  addEntries(resetFcns_, compiled, record);
  addEntries(vantorFcns_, compiled, record);
  for (const BlockMapping* entry : fcnCallInports_)
    if (const auto* caller = dynamic_cast<const BlockFcnMapping*>(entry))
      caller->AddToMdlStructuralChecksum(compiled, record);
  DDSUtils::AddToMdlStructuralChecksum(compiled, record);
  if (!offeredTexts_.isCurrent())
    offeredTexts_.keep([this](const auto& offer) { offerPortTexts(inports_, outports_, offer); });
  return std::make_unique<OfferedKeptTexts>(offeredTexts_);
}

}  // namespace codemapping_cpp
