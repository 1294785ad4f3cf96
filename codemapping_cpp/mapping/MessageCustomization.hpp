#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// How a root message port appears in the generated code: a POSIX message queue or a DDS
// reader or writer. Held by its message-port mapping.
class CODEMAPPING_API MessageCustomization : public vn::mi::Handle {
 public:
  MessageCustomization() = default;
  MessageCustomization(const MessageCustomization& other) = default;
  ~MessageCustomization() override = default;

  static constexpr char kScriptName[] = "MessageCustomization";
  static vn::mi::HandleClass& getObexClass();
  // A heterogeneous array of customisations has no default element.
  static MessageCustomization* getDefaultScalarElement() { return nullptr; }
  std::string getFullyQualifiedObexTypeName() const override;

  // A new object of the same class with the same fields; the caller owns it.
  virtual MessageCustomization* Copy() const = 0;
  // The text by which the customisation enters the model's structural checksum.
  virtual std::string getChecksumStr() const = 0;

 protected:
  // Fields hold UTF-8: other bytes raise "vantor:text:InvalidUTF8" before anything changes.
  static std::string checkedText(std::string text);
};

}  // namespace codemapping_cpp
