#include "mapping/PosixMessage.hpp"

#include <cstdio>

#include "host/ClassDefinition.hpp"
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

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.MessageCustomization", 1, 0, 1);
  addConstructorAndPrivateDelete<PosixMessage>(cls, kClassName, 2);
  cls.addProperty(accessorProperty("MaxMsgNum", vn::mi::kTypeUInt32, &PosixMessage::getMaxMsgNum,
                                   &vn::mi::uint32ToM, &PosixMessage::setMaxMsgNum,
                                   &vn::mi::uint32FromM, 0, VNFEAT_CppIOCustomization));
  cls.addProperty(accessorProperty("Priority", vn::mi::kTypeUInt32, &PosixMessage::getPriority,
                                   &vn::mi::uint32ToM, &PosixMessage::setPriority,
                                   &vn::mi::uint32FromM, 0, VNFEAT_CppIOCustomization));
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
