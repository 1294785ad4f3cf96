#include "mapping/PosixMessage.hpp"

#include <charconv>
#include <cstdint>

#include "host/PackageNames.hpp"

namespace codemapping_cpp {

std::string PosixMessage::getFullyQualifiedObexTypeName() const {
  return scriptClassName<PosixMessage>;
}

PosixMessage* PosixMessage::Copy() const { return new PosixMessage(*this); }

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

}  // namespace codemapping_cpp
