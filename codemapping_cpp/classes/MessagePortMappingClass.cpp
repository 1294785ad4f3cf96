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

template <class P>
void define(HandleClass& cls) {
  using M = MessagePortMapping<P>;
  cls.addSuperclass(scriptClassName<BlockMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<M>(cls, 2);
  addProperties<P>(cls);
  cls.addMethod(vn::mi::method("setMessageCustomizationKind", &M::setMessageCustomizationKind));
  cls.addMethod(vn::mi::method("setMsgCustomizationProperty", &M::setMsgCustomizationProperty));
}

}  // namespace

template <class P>
vn::mi::HandleClass& MessagePortMapping<P>::getObexClass() {
  return classObject<MessagePortMapping>(&define<P>);
}

template vn::mi::HandleClass& MessagePortMapping<Inport>::getObexClass();
template vn::mi::HandleClass& MessagePortMapping<Outport>::getObexClass();

}  // namespace codemapping_cpp
