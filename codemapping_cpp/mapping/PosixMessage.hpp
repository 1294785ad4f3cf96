#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "host/Export.hpp"
#include "mapping/MessageCustomization.hpp"

namespace codemapping_cpp {

// A root message port implemented as a POSIX message queue. No field is range-checked.
class CODEMAPPING_API PosixMessage : public MessageCustomization {
 public:
  // Defined with the class's code: one made by make_shared is not zeroed whole first.
  PosixMessage();
  PosixMessage(const PosixMessage& other) = default;

  static constexpr char kScriptName[] = "PosixMessage";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;
  PosixMessage* Copy() const override;
  // "queue, max, priority;" with the numbers unsigned; nothing is escaped.
  std::string getChecksumStr() const override;

  std::string getQueueName() const { return queueName_; }
  void setQueueName(std::string name) { changeTextField(queueName_, std::move(name)); }
  std::uint32_t getMaxMsgNum() const { return maxMsgNum_; }
  void setMaxMsgNum(std::uint32_t count) { changeField(maxMsgNum_, count); }
  std::uint32_t getPriority() const { return priority_; }
  void setPriority(std::uint32_t priority) { changeField(priority_, priority); }

 private:
  std::string queueName_ = "auto";
  std::uint32_t maxMsgNum_ = 1;
  std::uint32_t priority_ = 1;
};

}  // namespace codemapping_cpp
