#include "mapping/PosixMessage.hpp"
#include "host/ClassDefinition.hpp"

#include <cstdio>

#include "host/Features.hpp"

namespace codemapping_cpp {

std::string PosixMessage::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.PosixMessage";
}

PosixMessage* PosixMessage::Copy() const { return new PosixMessage(*this); }

std::string PosixMessage::getChecksumStr() const {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, ", %u, %u;", maxMsgNum_, priority_);
  return queueName_ + numbers;
}

void PosixMessage::setQueueName(std::string name) {
  if (name == queueName_) return;
  queueName_ = checkedText(std::move(name));
}

// ---- The scripting class "Vantor.CppModelMapping.PosixMessage"

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.PosixMessage";

void addNumberProperty(HandleClass& cls, const char* name,
                       std::uint32_t (PosixMessage::*get)() const,
                       void (PosixMessage::*set)(std::uint32_t)) {
  cls.addProperty({.name = name,
                   .type = "",
                   .getter = vn::mi::memberGetter(get, &vn::mi::uint32ToM),
                   .getterType = vn::mi::kTypeUInt32,
                   .setter = vn::mi::memberSetter(set, &vn::mi::uint32FromM),
                   .setterType = vn::mi::kTypeUInt32,
                   .flags = 0,
                   .feature = VNFEAT_CppIOCustomization});
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.MessageCustomization", 1, 0, 1);
  addConstructorAndPrivateDelete<PosixMessage>(cls, kClassName, 2);
  addNumberProperty(cls, "MaxMsgNum", &PosixMessage::getMaxMsgNum, &PosixMessage::setMaxMsgNum);
  addNumberProperty(cls, "Priority", &PosixMessage::getPriority, &PosixMessage::setPriority);
  cls.addProperty(
      {.name = "QueueName",
       .type = "",
       .getter = vn::mi::memberGetter(&PosixMessage::getQueueName, &vn::mi::narrowToM),
       .getterType = vn::mi::kTypeChar,
       .setter = vn::mi::memberSetter(&PosixMessage::setQueueName, &vn::mi::narrowFromM),
       .setterType = vn::mi::kTypeChar,
       .flags = 0,
       .feature = VNFEAT_CppIOCustomization});
}

}  // namespace

vn::mi::HandleClass& PosixMessage::getObexClass() {
  static HandleClass handleClass("PosixMessage", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
