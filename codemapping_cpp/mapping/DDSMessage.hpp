#pragma once

#include <string>
#include <utility>

#include "host/Export.hpp"
#include "mapping/MappingEnums.hpp"
#include "mapping/MessageCustomization.hpp"

namespace codemapping_cpp {

// A root message port implemented as a DDS reader or writer, given either by a topic and a
// QoS profile (the reader/writer path is then derived at compile time) or by an XML tag kept
// as the reader/writer path.
class CODEMAPPING_API DDSMessage : public MessageCustomization {
 public:
  // Defined with the class's code: one made by make_shared is not zeroed whole first.
  DDSMessage();
  DDSMessage(const DDSMessage& other) = default;

  static constexpr char kScriptName[] = "DDSMessage";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;
  DDSMessage* Copy() const override;
  // "mode, path, topic, profile;"; nothing is escaped.
  std::string getChecksumStr() const override;

  DDSConfigurationMode getMode() const { return mode_; }
  // Leaving mode 1 drops the XML tag; entering it without a tag resets topic and profile.
  void setMode(DDSConfigurationMode mode);
  std::string getModeStr() const { return getStringFromMode(mode_); }
  // An unknown text selects mode 0.
  void setModeStr(std::string text) { setMode(getModeFromString(text)); }
  static std::string getStringFromMode(DDSConfigurationMode mode);
  static DDSConfigurationMode getModeFromString(const std::string& text);

  std::string getReaderWriterPath() const { return readerWriterPath_; }
  void setReaderWriterPath(std::string path) {
    changeTextField(readerWriterPath_, std::move(path));
  }
  std::string getTopic() const { return topic_; }
  void setTopic(std::string topic) { changeTextField(topic_, std::move(topic)); }
  std::string getReaderWriterQOS() const { return readerWriterQOS_; }
  void setReaderWriterQOS(std::string profile) {
    changeTextField(readerWriterQOS_, std::move(profile));
  }

 private:
  static constexpr const char* kDefaultProfile = "(default)";

  DDSConfigurationMode mode_ = DDSConfigurationMode_TopicAndQoS;
  std::string readerWriterPath_;
  std::string topic_;
  std::string readerWriterQOS_ = kDefaultProfile;
};

}  // namespace codemapping_cpp
