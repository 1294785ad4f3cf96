// The scripting classes "Vantor.CppModelMapping.InportsMapping" and
// "Vantor.CppModelMapping.OutportsMapping".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

template <class P>
void addProperties(HandleClass& cls) {
  using M = MessagePortMapping<P>;
  const vn::mi::PropertyOptions customization{.flags = 2, .feature = VNFEAT_CppIOCustomization};
  cls.addProperty(vn::mi::property("MessageCustomizationKind", &M::getMessageCustomizationKind,
                                   &M::assignMessageCustomizationKind, customization));
  // The port keeps a copy of the customisation it is given.
  cls.addProperty(vn::mi::property(
      "MessageCustomization", &M::getMessageCustomization, &M::setMessageCustomization,
      {.flags = customization.flags, .feature = customization.feature, .copiesObject = true}));
}

}  // namespace

template <class P>
void MessagePortMapping<P>::defineClass(HandleClass& cls) {
  cls.addSuperclass(scriptClassName<BlockMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<MessagePortMapping>(cls, 2);
  addProperties<P>(cls);
  cls.addMethod(vn::mi::method("setMessageCustomizationKind",
                               &MessagePortMapping::setMessageCustomizationKind));
  cls.addMethod(vn::mi::method("setMsgCustomizationProperty",
                               &MessagePortMapping::setMsgCustomizationProperty));
}

template void MessagePortMapping<Inport>::defineClass(HandleClass&);
template void MessagePortMapping<Outport>::defineClass(HandleClass&);

}  // namespace codemapping_cpp
