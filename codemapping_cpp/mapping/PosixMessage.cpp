/*
 * Makes POSIX queue customisations from the header's field defaults and copies them into new heap
 * objects.
 */
#include "mapping/PosixMessage.hpp"

#include "host/PackageNames.hpp"

namespace codemapping_cpp {

PosixMessage::PosixMessage() = default;

std::string PosixMessage::getFullyQualifiedObexTypeName() const {
  return scriptClassName<PosixMessage>;
}

PosixMessage* PosixMessage::Copy() const { return new PosixMessage(*this); }

}  // namespace codemapping_cpp
