// The scripting class "Vantor.CppModelMapping.PosixMessage".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"
#include "mapping/PosixMessage.hpp"

namespace codemapping_cpp {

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
