// The scripting class "Vantor.CppModelMapping.DDSMessage".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/EnumScripting.hpp"
#include "host/Features.hpp"
#include "mapping/DDSMessage.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  using M = DDSMessage;
  using vn::mi::property;
  const vn::mi::PropertyOptions field{.feature = VNFEAT_CppIOCustomization};
  cls.addSuperclass(scriptClassName<MessageCustomization>, 1, 0, 1);
  addConstructorAndPrivateDelete<M>(cls, 2);
  cls.addProperty(property("ConfigurationMode", &M::getMode, &M::setMode, field));
  cls.addProperty(
      property("ReaderWriterPath", &M::getReaderWriterPath, &M::setReaderWriterPath, field));
  cls.addProperty(property("Topic", &M::getTopic, &M::setTopic, field));
  cls.addProperty(
      property("ReaderWriterQOS", &M::getReaderWriterQOS, &M::setReaderWriterQOS, field));
}

}  // namespace

vn::mi::HandleClass& DDSMessage::getObexClass() { return classObject<DDSMessage>(&define); }

}  // namespace codemapping_cpp
