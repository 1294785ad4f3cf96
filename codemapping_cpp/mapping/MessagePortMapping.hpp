#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>

#include "host/Export.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/MappingEnums.hpp"
#include "mapping/MessageCustomization.hpp"

namespace codemapping_cpp {

// Tags of the two kinds of root message port; visible, so that their instantiations are.
struct CODEMAPPING_API Inport {};
struct CODEMAPPING_API Outport {};

template <class P>
struct MessagePortTraits;
template <>
struct MessagePortTraits<Inport> {
  static constexpr char kScriptName[] = "InportsMapping";
};
template <>
struct MessagePortTraits<Outport> {
  static constexpr char kScriptName[] = "OutportsMapping";
};

// The mapping of a root Inport (that emits no function calls) or a root Outport: whether its
// messages are customised as a POSIX queue or a DDS reader or writer, and the customisation.
template <class P>
class CODEMAPPING_API MessagePortMapping final : public BlockMapping,
                                                 private MessageCustomization::Holder {
 public:
  // Defined with the class's code, as the other constructors: a port mapping made with `()` is
  // then not zeroed whole before its members are set.
  MessagePortMapping();
  // The copy has a customisation of its own, equal to the source's.
  MessagePortMapping(const MessagePortMapping& other);
  ~MessagePortMapping() override;

  static constexpr const auto& kScriptName = MessagePortTraits<P>::kScriptName;
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;

  PortKind portKind() const override {
    return std::is_same_v<P, Inport> ? PortKind::Inport : PortKind::Outport;
  }
  MessagePortMapping* Copy() const override;
  // Attaches a copy to `block` and registers it as the block's mapping.
  void copyToBlock(VNBlock* block) override;
  // The customisation the level of the switch CppIOCustomization asks for: 1 DDS, 2 POSIX.
  void mapDefault() override;
  bool hasValidMappedTo() const override { return getCompactBlockSID().empty(); }
  std::u16string getMappedToKey() const override;

  MessageCustomizationKind getMessageCustomizationKind() const { return kind_; }
  // A new kind comes with a new default customisation of that kind (none for other kinds).
  void assignMessageCustomizationKind(MessageCustomizationKind kind);
  // As assignMessageCustomizationKind, and a real change marks the model changed.
  void setMessageCustomizationKind(MessageCustomizationKind kind);
  // The script value of the customisation itself, so that edits through it reach the port;
  // empty without customisation.
  SharedQv getMessageCustomization() const;
  // Holds a copy of a customisation object; the kind stays. Other values are ignored.
  void setMessageCustomization(const qvArray& value);
  // Sets a field of the customisation by name, the numbers given as decimal text.
  void setMsgCustomizationProperty(const std::string& name, const std::string& value);

  const std::shared_ptr<MessageCustomization>& getCustomization() const { return customization_; }

 private:
  void resetCustomization(MessageCustomizationKind kind);
  // Holds `customization` in place of the one before, told of its changes; the model mapping
  // is told that the port's checksum text changed.
  void hold(std::shared_ptr<MessageCustomization> customization);
  // The port's checksum text changed: its model mapping is told.
  void customizationChanged() const override;

  std::shared_ptr<MessageCustomization> customization_;
  MessageCustomizationKind kind_ = MessageCustomizationKind_NONE;
};

extern template class MessagePortMapping<Inport>;
extern template class MessagePortMapping<Outport>;

}  // namespace codemapping_cpp
