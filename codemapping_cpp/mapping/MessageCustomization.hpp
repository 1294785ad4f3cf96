#pragma once

#include <string>
#include <utility>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// How a root message port appears in the generated code: a POSIX message queue or a DDS
// reader or writer. Held by its message-port mapping.
class CODEMAPPING_API MessageCustomization : public vn::mi::Handle {
 public:
  MessageCustomization() = default;
  // Whom a customisation tells of every change of its fields: the port mapping that holds it,
  // which tells its model mapping.
  class Holder {
   public:
    virtual void customizationChanged() const = 0;

   protected:
    ~Holder() = default;
  };

  // A copy has the same fields and tells no one of its changes.
  MessageCustomization(const MessageCustomization& other)
      : vn::mi::Handle(other), keptChecksumStr_(other.keptChecksumStr_) {}
  MessageCustomization& operator=(const MessageCustomization&) = delete;
  ~MessageCustomization() override = default;

  static constexpr char kScriptName[] = "MessageCustomization";
  static vn::mi::HandleClass& getObexClass();
  // A heterogeneous array of customisations has no default element.
  static MessageCustomization* getDefaultScalarElement() { return nullptr; }
  std::string getFullyQualifiedObexTypeName() const override;

  // A new object of the same class with the same fields; the caller owns it.
  virtual MessageCustomization* Copy() const = 0;
  // The text by which the customisation enters the model's structural checksum, built anew.
  virtual std::string getChecksumStr() const = 0;
  // The same text, built when first asked and kept until a field changes: every structural
  // checksum asks each port for it. The reference is valid until the next change of a field.
  // Not safe from several threads at once, as no operation of a customisation is.
  const std::string& keptChecksumStr() const {
    if (keptChecksumStr_.empty()) keepChecksumStr();
    return keptChecksumStr_;
  }
  // Tells `holder` of every change of a field from now on (null: no one). A holder takes itself
  // back before it lets the customisation go, and before it goes.
  void heldBy(const Holder* holder) { holder_ = holder; }

 protected:
  // Every change of a field drops the kept text; a copy keeps the source's, as it has the same
  // fields.
  void dropKeptChecksumStr() {
    keptChecksumStr_.clear();
    if (holder_) holder_->customizationChanged();
  }
  // Stores a value other than the field's; an equal one changes nothing.
  template <class T>
  void changeField(T& field, T value) {
    if (value == field) return;
    field = std::move(value);
    dropKeptChecksumStr();
  }
  // As changeField, for a text field, which holds UTF-8: other bytes raise
  // "vantor:text:InvalidUTF8" before anything changes.
  void changeTextField(std::string& field, std::string text);

 private:
  void keepChecksumStr() const;

  // Empty until built: no checksum text is empty, as each has its separators.
  mutable std::string keptChecksumStr_;
  const Holder* holder_ = nullptr;
};

}  // namespace codemapping_cpp
