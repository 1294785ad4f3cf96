#include "mapping/DDSMessage.hpp"

#include <algorithm>
#include <string_view>

#include "host/PackageNames.hpp"

namespace codemapping_cpp {

namespace {

struct ModeText {
  DDSConfigurationMode mode;
  const char* text;
};

constexpr ModeText kModeTable[] = {
    {DDSConfigurationMode_TopicAndQoS, "Use Topic and QoS"},
    {DDSConfigurationMode_XMLTag, "Use XML Tag"},
};

}  // namespace

DDSMessage::DDSMessage() = default;

std::string DDSMessage::getFullyQualifiedObexTypeName() const {
  return scriptClassName<DDSMessage>;
}

DDSMessage* DDSMessage::Copy() const { return new DDSMessage(*this); }

// With the path "a/b" in topic mode, a switch to the XML tag keeps "a/b" as the tag and leaves
// topic and profile alone; with an empty path both are reset. Setting the current mode again
// changes no field.
void DDSMessage::setMode(DDSConfigurationMode mode) {
  if (mode != mode_) {
    dropKeptChecksumStr();
    if (mode == DDSConfigurationMode_TopicAndQoS) {
      readerWriterPath_.clear();
    } else if (mode == DDSConfigurationMode_XMLTag && readerWriterPath_.empty()) {
      topic_.clear();
      readerWriterQOS_ = kDefaultProfile;
    }
  }
  mode_ = mode;
}

std::string DDSMessage::getStringFromMode(DDSConfigurationMode mode) {
  const auto found = std::ranges::find(kModeTable, mode, &ModeText::mode);
  // A mode that is not in the table gives an empty text.
  return found == std::end(kModeTable) ? std::string() : found->text;
}

DDSConfigurationMode DDSMessage::getModeFromString(const std::string& text) {
  const auto found = std::ranges::find(kModeTable, std::string_view(text),
                                       [](const ModeText& m) { return std::string_view(m.text); });
  return found == std::end(kModeTable) ? DDSConfigurationMode_TopicAndQoS : found->mode;
}

}  // namespace codemapping_cpp
