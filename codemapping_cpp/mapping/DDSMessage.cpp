#include "mapping/DDSMessage.hpp"

#include <algorithm>

#include <vantor/package.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"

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

std::string DDSMessage::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.DDSMessage";
}

DDSMessage* DDSMessage::Copy() const { return new DDSMessage(*this); }

std::string DDSMessage::getChecksumStr() const {
  const char* mode =
      mode_ == DDSConfigurationMode_TopicAndQoS ? "Use Topic and QoS" : "Use XML Tag";
  return std::string(mode) + ", " + readerWriterPath_ + ", " + topic_ + ", " + readerWriterQOS_ +
         ";";
}

void DDSMessage::setMode(DDSConfigurationMode mode) {
  if (mode != mode_) {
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
  return found == std::end(kModeTable) ? std::string() : found->text;
}

DDSConfigurationMode DDSMessage::getModeFromString(const std::string& text) {
  const auto found = std::ranges::find(kModeTable, std::string_view(text),
                                       [](const ModeText& m) { return std::string_view(m.text); });
  return found == std::end(kModeTable) ? DDSConfigurationMode_TopicAndQoS : found->mode;
}

void DDSMessage::setReaderWriterPath(std::string path) {
  if (path != readerWriterPath_) readerWriterPath_ = checkedText(std::move(path));
}

void DDSMessage::setTopic(std::string topic) {
  if (topic != topic_) topic_ = checkedText(std::move(topic));
}

void DDSMessage::setReaderWriterQOS(std::string profile) {
  if (profile != readerWriterQOS_) readerWriterQOS_ = checkedText(std::move(profile));
}

// ---- The scripting class "Vantor.CppModelMapping.DDSMessage"

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.DDSMessage";
constexpr const char* kModeType = "Vantor.CppModelMapping.DDSConfigurationMode";

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.MessageCustomization", 1, 0, 1);
  addConstructorAndPrivateDelete<DDSMessage>(cls, kClassName, 2);
  cls.addProperty({.name = "ConfigurationMode",
                   .type = "",
                   .getter =
                       [](const vn::mi::Handle& h) {
                         return obex::enumToM(kModeType,
                                              dynamic_cast<const DDSMessage&>(h).getMode());
                       },
                   .getterType = kModeType,
                   .setter =
                       [](vn::mi::Handle& h, const qvArray& value) {
                         dynamic_cast<DDSMessage&>(h).setMode(
                             static_cast<DDSConfigurationMode>(obex::enumFromM(kModeType, value)));
                       },
                   .setterType = kModeType,
                   .flags = 0,
                   .feature = VNFEAT_CppIOCustomization});
  cls.addProperty(accessorProperty(
      "ReaderWriterPath", vn::mi::kTypeChar, &DDSMessage::getReaderWriterPath, &vn::mi::narrowToM,
      &DDSMessage::setReaderWriterPath, &vn::mi::narrowFromM, 0, VNFEAT_CppIOCustomization));
  cls.addProperty(accessorProperty("Topic", vn::mi::kTypeChar, &DDSMessage::getTopic,
                                   &vn::mi::narrowToM, &DDSMessage::setTopic, &vn::mi::narrowFromM,
                                   0, VNFEAT_CppIOCustomization));
  cls.addProperty(accessorProperty(
      "ReaderWriterQOS", vn::mi::kTypeChar, &DDSMessage::getReaderWriterQOS, &vn::mi::narrowToM,
      &DDSMessage::setReaderWriterQOS, &vn::mi::narrowFromM, 0, VNFEAT_CppIOCustomization));
}

}  // namespace

vn::mi::HandleClass& DDSMessage::getObexClass() {
  static HandleClass handleClass("DDSMessage", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
