// The model mapping's contribution to the model's structural checksum.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>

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

namespace codemapping_cpp {

namespace {

constexpr std::size_t kFetchAhead = 16;

// Asks the memory for an object of type Fetched, which a visit reads across.
template <class Fetched>
void prefetchObject(const void* object) {
  constexpr std::size_t kLine = 64;
  const auto* bytes = static_cast<const char*>(object);
  for (std::size_t at = 0; at < sizeof(Fetched); at += kLine) __builtin_prefetch(bytes + at);
}

// Holds each value pushed for a fixed number of pushes: the steps of a walk that fetches
// ahead, each working on what the step before asked the memory for a while ago.
template <class T, std::size_t Steps>
class DelayLine {
 public:
  // The value pushed `Steps` pushes ago; a value-initialised T in the first `Steps` pushes.
  T push(T value) {
    T due = std::exchange(slots_[count_++ % Steps], value);
    return due;
  }
  // Hands over the values still held, oldest first.
  template <class Take>
  void drain(Take take) {
    for (std::size_t at = count_ - std::min(count_, Steps); at < count_; ++at)
      take(slots_[at % Steps]);
    count_ = 0;
  }

 private:
  std::array<T, Steps> slots_{};
  std::size_t count_ = 0;
};

// Visits the entries in list order, each fetched from memory `distance` entries ahead as an
// object of type Fetched: the entries lie wherever they were made, and a visit that waited for
// each in turn would spend most of its time waiting.
template <class Fetched, class T, class Visit>
void visitAhead(const MappingList<T>& list, std::size_t distance, Visit visit) {
  auto ahead = list.begin();
  for (std::size_t i = 0; i < distance && ahead != list.end(); ++i) ++ahead;
  for (const T* entry : list) {
    if (ahead != list.end()) prefetchObject<Fetched>(*ahead++);
    visit(*entry);
  }
}

template <class T>
void addEntries(const MappingList<T>& list, const VNCompBD& compiled, vnChecksumInfoRec& record) {
  visitAhead<T>(list, kFetchAhead,
                [&](const T& entry) { entry.AddToMdlStructuralChecksum(compiled, record); });
}

// The customisation of a port mapping of kind P, or null. An exact type test, as no class
// derives from a port mapping: cheaper than a dynamic_cast, which a checksum does per port.
template <class P>
const MessageCustomization* customizationOf(const BlockMapping& entry) {
  if (typeid(entry) != typeid(P)) return nullptr;
  return static_cast<const P&>(entry).getCustomization().get();
}

// Visits the kept checksum text of each port's customisation in list order. Two fetches stand
// between a port and its text (the port, then its customisation), so the port is asked for
// twice as far ahead as its customisation.
template <class P>
void visitKeptTexts(const MappingList<BlockMapping>& ports,
                    const std::function<void(std::string_view)>& visit) {
  constexpr std::size_t kStep = 8;
  const auto visitText = [&](const MessageCustomization* customization) {
    if (customization) visit(customization->keptChecksumStr());
  };
  DelayLine<const MessageCustomization*, kStep> customizations;
  visitAhead<P>(ports, 2 * kStep, [&](const BlockMapping& entry) {
    const MessageCustomization* customization = customizationOf<P>(entry);
    if (customization) prefetchObject<MessageCustomization>(customization);
    visitText(customizations.push(customization));
  });
  customizations.drain(visitText);
}

// The root ports' kept texts, inports then outports, in the order the ports give them.
void offerPortTexts(const MappingList<BlockMapping>& inports,
                    const MappingList<BlockMapping>& outports,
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
  visitAhead<BlockFcnMapping>(fcnCallInports_, kFetchAhead, [&](const BlockMapping& entry) {
    if (const auto* caller = dynamic_cast<const BlockFcnMapping*>(&entry))
      caller->AddToMdlStructuralChecksum(compiled, record);
  });
  DDSUtils::AddToMdlStructuralChecksum(compiled, record);
  if (!offeredTexts_.isCurrent())
    offeredTexts_.keep([this](const auto& offer) { offerPortTexts(inports_, outports_, offer); });
  return std::make_unique<OfferedKeptTexts>(offeredTexts_);
}

}  // namespace codemapping_cpp
