#include "mapping/PosixMessage.hpp"

#include <cstdio>

#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"

namespace codemapping_cpp {

std::string PosixMessage::getFullyQualifiedObexTypeName() const {
  return scriptClassName<PosixMessage>;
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
