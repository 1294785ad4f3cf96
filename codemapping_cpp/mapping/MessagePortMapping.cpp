/*
 * Keeps the message customisation of a root port in step with its kind. A new kind goes through
 * resetCustomization, which builds a default object for it, while setMessageCustomization swaps in
 * a copy and leaves the kind alone; both end in hold, where the object is replaced. The port
 * registers itself there as the object's holder, so a field edited through the script value or
 * setMsgCustomizationProperty comes back as customizationChanged, which tells the model mapping.
 * Two static tables turn property names into typed setters.
 */
#include "mapping/MessagePortMapping.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <vantor/diagnostic.hpp>
#include <vantor/text.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSMessage.hpp"
#include "mapping/ModelChange.hpp"
#include "mapping/PosixMessage.hpp"

namespace codemapping_cpp {

namespace {

std::shared_ptr<MessageCustomization> defaultCustomization(MessageCustomizationKind kind) {
  switch (kind) {
    case MessageCustomizationKind_POSIX:
      return vn::mi::makeCppOwned<PosixMessage>();
    case MessageCustomizationKind_DDS:
      return vn::mi::makeCppOwned<DDSMessage>();
    default:
      return nullptr;
  }
}

// Levels other than 1 and 2 give NONE, for which defaultCustomization returns null, so mapDefault
// then leaves the port without a customisation.
MessageCustomizationKind defaultKind(int level) {
  switch (level) {
    case 1:
      return MessageCustomizationKind_DDS;
    case 2:
      return MessageCustomizationKind_POSIX;
    default:
      return MessageCustomizationKind_NONE;
  }
}

// The standard text-to-int rule in base 10: leading blanks and a sign, then the longest run
// of digits; what follows is ignored. No digits, or a number outside 32-bit int, is refused.
// The number goes on as unsigned, so "-3" becomes 4294967293.
std::uint32_t messageNumber(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // otherwise refuse a good number.
  errno = 0;
  const long long number = std::strtoll(start, &end, 10);
  // strtoll leaves end at start when it finds no digits. "12abc" passes as 12, while "abc" and
  // "2147483648" are refused.
  if (end == start || errno == ERANGE || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "InvalidPriorityValue"));
  }
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
}

struct PosixField {
  const char* name;
  void (*set)(PosixMessage&, const std::string&);
};

constexpr PosixField kPosixFields[] = {
    {"QueueName", [](PosixMessage& m, const std::string& v) { m.setQueueName(v); }},
    {"MaxMsgNum", [](PosixMessage& m, const std::string& v) { m.setMaxMsgNum(messageNumber(v)); }},
    {"Priority", [](PosixMessage& m, const std::string& v) { m.setPriority(messageNumber(v)); }},
};

struct DDSField {
  const char* name;
  std::string (DDSMessage::*get)() const;
  void (DDSMessage::*set)(std::string);
};

// The XML tag of a DDS port is its reader/writer path.
constexpr DDSField kDDSFields[] = {
    {"ReaderWriterXMLTag", &DDSMessage::getReaderWriterPath, &DDSMessage::setReaderWriterPath},
    {"ReaderWriterQoS", &DDSMessage::getReaderWriterQOS, &DDSMessage::setReaderWriterQOS},
    {"Topic", &DDSMessage::getTopic, &DDSMessage::setTopic},
    {"ConfigurationMode", &DDSMessage::getModeStr, &DDSMessage::setModeStr},
};

template <class Field, std::size_t N>
const Field* fieldNamed(const Field (&fields)[N], const std::string& name) {
  for (const Field& field : fields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

}  // namespace

template <class P>
MessagePortMapping<P>::MessagePortMapping() = default;

template <class P>
MessagePortMapping<P>::MessagePortMapping(const MessagePortMapping& other)
    : BlockMapping(other), kind_(other.kind_) {
  // A copied customisation starts with no holder, so the new port must register itself or later
  // edits of its fields would go unreported.
  if (other.customization_) customization_ = vn::mi::adoptCppOwned(other.customization_->Copy());
  if (customization_) customization_->heldBy(this);
}

// Whoever else still shares the customisation finds it held by no one.
template <class P>
MessagePortMapping<P>::~MessagePortMapping() {
  // The holder is a plain pointer: left in place, a later edit by another owner would call into a
  // destroyed port.
  if (customization_) customization_->heldBy(nullptr);
}

template <class P>
std::string MessagePortMapping<P>::getFullyQualifiedObexTypeName() const {
  return scriptClassName<MessagePortMapping>;
}

template <class P>
MessagePortMapping<P>* MessagePortMapping<P>::Copy() const {
  return new MessagePortMapping(*this);
}

template <class P>
void MessagePortMapping<P>::copyToBlock(VNBlock* block) {
  if (!block) return;
  // Copy returns an owning raw pointer; the unique_ptr frees it should setBlock throw, and
  // otherwise hands it to addMapping.
  std::unique_ptr<MessagePortMapping> copy(Copy());
  copy->setBlock(block);
  BlockToTargetMapInfo::addMapping(block, std::move(copy));
}

template <class P>
void MessagePortMapping<P>::mapDefault() {
  resetCustomization(defaultKind(VNFEAT_CppIOCustomization->level()));
}

template <class P>
std::u16string MessagePortMapping<P>::getMappedToKey() const {
  return vn::utf8ToUtf16(getCompactBlockSID());
}

template <class P>
void MessagePortMapping<P>::assignMessageCustomizationKind(MessageCustomizationKind kind) {
  // Asking for the present kind keeps the fields already set; only a different kind replaces them
  // with defaults.
  if (kind != kind_) resetCustomization(kind);
}

template <class P>
void MessagePortMapping<P>::setMessageCustomizationKind(MessageCustomizationKind kind) {
  if (kind == kind_) return;
  assignMessageCustomizationKind(kind);
  markModelChanged(getParentMapping());
}

template <class P>
SharedQv MessagePortMapping<P>::getMessageCustomization() const {
  return customization_ ? makeSharedQv(customization_->toM()) : SharedQv();
}

template <class P>
void MessagePortMapping<P>::setMessageCustomization(const qvArray& value) {
  const auto* given = dynamic_cast<const MessageCustomization*>(
      vn::mi::Handle::fromM(value, scriptClassName<MessageCustomization>));
  // The copy is made before the held object goes, which may be the given one.
  if (!given) return;
  hold(vn::mi::adoptCppOwned(given->Copy()));
}

template <class P>
void MessagePortMapping<P>::setMsgCustomizationProperty(const std::string& name,
                                                        const std::string& value) {
  // A second owner keeps the customisation alive until the setter returns, even if the notice it
  // sends leads to the port holding another.
  const std::shared_ptr<MessageCustomization> held = customization_;
  if (kind_ == MessageCustomizationKind_POSIX) {
    // The held object's class need not match kind_, since setMessageCustomization leaves the kind
    // alone; the cast then gives null and the call does nothing.
    auto* posix = dynamic_cast<PosixMessage*>(held.get());
    const PosixField* field = fieldNamed(kPosixFields, name);
    if (posix && field) field->set(*posix, value);
  } else if (kind_ == MessageCustomizationKind_DDS) {
    auto* dds = dynamic_cast<DDSMessage*>(held.get());
    const DDSField* field = fieldNamed(kDDSFields, name);
    if (!dds || !field || value == (dds->*field->get)()) return;
    (dds->*field->set)(value);
    markModelChanged(getParentMapping());
  }
}

template <class P>
void MessagePortMapping<P>::resetCustomization(MessageCustomizationKind kind) {
  kind_ = kind;
  hold(defaultCustomization(kind));
}

template <class P>
void MessagePortMapping<P>::hold(std::shared_ptr<MessageCustomization> customization) {
  // The old object is released before the new one is registered: were both the same object, the
  // reverse order would leave it with no holder.
  if (customization_) customization_->heldBy(nullptr);
  customization_ = std::move(customization);
  if (customization_) customization_->heldBy(this);
  customizationChanged();
}

template <class P>
void MessagePortMapping<P>::customizationChanged() const {
  if (CppModelMapping* parent = getParentMapping()) parent->offeredTextsChanged();
}

// The member bodies above are seen only here, and the header's extern declarations keep other
// files from instantiating the class, so both port kinds are generated here.
template class MessagePortMapping<Inport>;
template class MessagePortMapping<Outport>;

}  // namespace codemapping_cpp
