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
using KindValue = vn::mi::ScriptValue<MessageCustomizationKind>;

template <class P>
void addProperties(HandleClass& cls) {
  using M = MessagePortMapping<P>;
  // Both properties take their flags and feature switch from this one set, so they stay alike.
  const vn::mi::PropertyOptions customization{.flags = 2, .feature = VNFEAT_CppIOCustomization};
  // The property writes through assignMessageCustomizationKind, which does not itself mark the
  // model changed; the script method setMessageCustomizationKind does so when the kind really
  // changes.
  cls.addProperty(vn::mi::property("MessageCustomizationKind", &M::getMessageCustomizationKind,
                                   &M::assignMessageCustomizationKind, customization));
  // The port keeps a copy of the customisation it is given.
  cls.addProperty(vn::mi::property(
      "MessageCustomization", &M::getMessageCustomization, &M::setMessageCustomization,
      {.flags = customization.flags, .feature = customization.feature, .copiesObject = true}));
}

template <class P>
void addMethods(HandleClass& cls) {
  using M = MessagePortMapping<P>;
  constexpr const char* className = scriptClassName<M>;
  cls.addMethod({.name = "setMessageCustomizationKind",
                 .attributes = 0,
                 .inputs = {className, KindValue::typeText},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // The port itself is the first input, so the kind is read at index 1.
                   self<M>(in).setMessageCustomizationKind(KindValue::fromM(in.at(1)));
                   return {};
                 }});
  cls.addMethod({.name = "setMsgCustomizationProperty",
                 .attributes = 0,
                 .inputs = {className, vn::mi::kTypeChar, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // Both texts are passed on as UTF-8; a number such as "5" for MaxMsgNum is
                   // converted only by messageNumber, which raises for text without digits.
                   self<M>(in).setMsgCustomizationProperty(in.at(1).toUtf8(), in.at(2).toUtf8());
                   return {};
                 }});
}

}  // namespace

// Properties and methods are added through templates over the port tag, so InportsMapping and
// OutportsMapping offer the same ones to scripts.
template <class P>
void MessagePortMapping<P>::defineClass(HandleClass& cls) {
  cls.addSuperclass(scriptClassName<BlockMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<MessagePortMapping>(cls, 2);
  addProperties<P>(cls);
  addMethods<P>(cls);
}

// The class instantiations in MessagePortMapping.cpp do not see this body, so it needs its own for
// each port kind.
template void MessagePortMapping<Inport>::defineClass(HandleClass&);
template void MessagePortMapping<Outport>::defineClass(HandleClass&);

}  // namespace codemapping_cpp
