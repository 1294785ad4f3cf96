// What the mapping adds to a model's structural checksum, every class's part in one place: the
// items each mapping object adds (the class reference, the entry points, the Vantor functions,
// the function-call inports, the DDS data model), and the texts the model mapping offers for
// its root ports, each port's customisation's text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/model.hpp>

#include "calls/DDSCalls.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSMessage.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/KeptOfferedTexts.hpp"
#include "mapping/MessageCustomization.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/PosixMessage.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "support/Prefetch.hpp"

namespace codemapping_cpp {

namespace {

// The description number of every item the mapping adds: the host's text "C++ code mapping
// setting".
constexpr int kMappingChecksumDescription = 215;

}  // namespace

// ---- The items of the mapping objects

void CppClassReference::AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                                   vnChecksumInfoRec& record) const {
  record.addToChecksum(className_, &compiled, kMappingChecksumDescription);
  record.addToChecksum(classNamespace_, &compiled, kMappingChecksumDescription);
}

void EntryPointMapping::AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                                   vnChecksumInfoRec& record) const {
  record.addToChecksum(codeFunctionText_, &compiled, kMappingChecksumDescription);
  FunctionMapping::AddToMdlStructuralChecksum(compiled, record);
}

void VantorFunctionMapping::AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                                       vnChecksumInfoRec& record) const {
  if (mappedTo_)
    record.addToChecksum(mappedTo_->getPrototype(), &compiled, kMappingChecksumDescription);
}

void BlockFcnMapping::AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                                 vnChecksumInfoRec& record) const {
  record.addToChecksum(mappedTo_, &compiled, kMappingChecksumDescription);
}

// The model's DDS data-model text, as one 8-bit item.
void DDSUtils::AddToMdlStructuralChecksum(const VNCompBD& compiled, vnChecksumInfoRec& record) {
  const VNRootBD& diagram = compiled.getRootBD();
  if (diagram.isModelReferenceTarget()) return;
  if (const std::optional<std::string> checksum =
          DDSCalls::dataModelChecksum(diagram.getDisplayName()))
    record.addToChecksum(*checksum, &compiled, kMappingChecksumDescription);
}

// ---- The customisations' texts, which the model mapping offers for its root ports

void MessageCustomization::keepChecksumStr() const { keptChecksumStr_ = getChecksumStr(); }

namespace {

void appendNumber(std::string& text, std::uint32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace

// Built without formatting functions: every structural checksum asks each port for it.
std::string PosixMessage::getChecksumStr() const {
  std::string text;
  text.reserve(queueName_.size() + 24);
  text += queueName_;
  text += ", ";
  appendNumber(text, maxMsgNum_);
  text += ", ";
  appendNumber(text, priority_);
  text += ';';
  return text;
}

std::string DDSMessage::getChecksumStr() const {
  const std::string_view mode =
      mode_ == DDSConfigurationMode_TopicAndQoS ? "Use Topic and QoS" : "Use XML Tag";
  std::string text;
  text.reserve(mode.size() + readerWriterPath_.size() + topic_.size() + readerWriterQOS_.size() +
               7);
  for (const std::string_view field :
       {mode, std::string_view(readerWriterPath_), std::string_view(topic_)}) {
    text += field;
    text += ", ";
  }
  text += readerWriterQOS_;
  text += ';';
  return text;
}

// ---- The model mapping's part

namespace {

template <class T>
void addEntries(const OwningList<T>& list, const VNCompBD& compiled, vnChecksumInfoRec& record) {
  for (const T* entry : list) entry->AddToMdlStructuralChecksum(compiled, record);
}

// The function-call inports' items, told by their exact type rather than a dynamic_cast, as no
// class derives from BlockFcnMapping.
void addCallerEntries(const CppModelMapping::BlockMappingList& list, const VNCompBD& compiled,
                      vnChecksumInfoRec& record) {
  for (const BlockMapping* entry : list)
    if (typeid(*entry) == typeid(BlockFcnMapping))
      static_cast<const BlockFcnMapping&>(*entry).AddToMdlStructuralChecksum(compiled, record);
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

}  // namespace

std::unique_ptr<const vn::OfferedChecksumTexts> CppModelMapping::AddToMdlStructuralChecksum(
    const VNCompBD& compiled, vnChecksumInfoRec& record) const {
  if (classReference_) classReference_->AddToMdlStructuralChecksum(compiled, record);
  addEntries(oneShotFcns_, compiled, record);
  addEntries(outputFcns_, compiled, record);
  addEntries(updateFcns_, compiled, record);
  addEntries(resetFcns_, compiled, record);
  addEntries(vantorFcns_, compiled, record);
  addCallerEntries(fcnCallInports_, compiled, record);
  DDSUtils::AddToMdlStructuralChecksum(compiled, record);
  if (!offeredTexts_.isCurrent())
    offeredTexts_.keep([this](const auto& offer) { offerPortTexts(inports_, outports_, offer); });
  return offeredTexts_.offered();
}

}  // namespace codemapping_cpp
