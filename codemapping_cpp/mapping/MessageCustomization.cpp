/*
 * Stores text fields so that only a real change to valid UTF-8 text drops the kept checksum text
 * and tells the holder.
 */
#include "mapping/MessageCustomization.hpp"

#include <vantor/text.hpp>

#include "host/ClassDefinition.hpp"

namespace codemapping_cpp {

std::string MessageCustomization::getFullyQualifiedObexTypeName() const {
  return scriptClassName<MessageCustomization>;
}

void MessageCustomization::changeTextField(std::string& field, std::string text) {
  if (text == field) return;
  (void)vn::utf8ToUtf16(text);
  field = std::move(text);
  dropKeptChecksumStr();
}

}  // namespace codemapping_cpp
