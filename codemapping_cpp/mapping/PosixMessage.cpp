/*
 * Holds the POSIX message queue settings of a port and exposes them twice: as script properties
 * and as a checksum text. The text is built from the stored fields on each call and nothing is
 * cached, so a changed field shows in the next checksum. The order and separators of the text are
 * part of its value, so altering them changes the checksum of an unchanged port.
 */
#include "mapping/PosixMessage.hpp"

#include <charconv>
#include <cstdint>

#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"

namespace codemapping_cpp {

std::string PosixMessage::getFullyQualifiedObexTypeName() const {
  return scriptClassName<PosixMessage>;
}

// The caller owns the new object.
PosixMessage* PosixMessage::Copy() const { return new PosixMessage(*this); }

namespace {

// A 32-bit number has at most ten digits, so the buffer suffices and the conversion's error code
// needs no check.
void appendNumber(std::string& text, std::uint32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace

// Built without formatting functions: every structural checksum asks each port for it.
std::string PosixMessage::getChecksumStr() const {
  std::string text;
  // Only a hint: two ten-digit numbers with their punctuation take 25 characters, and the string
  // then grows by itself. The default fields give "auto, 1, 1;".
  text.reserve(queueName_.size() + 24);
  text += queueName_;
  text += ", ";
  appendNumber(text, maxMsgNum_);
  text += ", ";
  appendNumber(text, priority_);
  text += ';';
  return text;
}

// ---- The scripting class "Vantor.CppModelMapping.PosixMessage"

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using M = PosixMessage;
  const vn::mi::PropertyOptions field{.feature = VNFEAT_CppIOCustomization};
  cls.addSuperclass(scriptClassName<MessageCustomization>, 1, 0, 1);
  addConstructorAndPrivateDelete<M>(cls, 2);
  cls.addProperty(vn::mi::property("MaxMsgNum", &M::getMaxMsgNum, &M::setMaxMsgNum, field));
  cls.addProperty(vn::mi::property("Priority", &M::getPriority, &M::setPriority, field));
  cls.addProperty(vn::mi::property("QueueName", &M::getQueueName, &M::setQueueName, field));
}

}  // namespace

vn::mi::HandleClass& PosixMessage::getObexClass() { return classObject<PosixMessage>(&define); }

}  // namespace codemapping_cpp
