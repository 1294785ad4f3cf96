// The scripting classes "Vantor.CppModelMapping.InportsMapping" and
// "Vantor.CppModelMapping.OutportsMapping".
#include <vantor/classsystem.hpp>
#include <vantor/package.hpp>

#include "host/ClassDefinition.hpp"
#include "host/Features.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kKindType = "Vantor.CppModelMapping.MessageCustomizationKind";

template <class P>
const MessagePortMapping<P>& port(const vn::mi::Handle& handle) {
  return dynamic_cast<const MessagePortMapping<P>&>(handle);
}

template <class P>
MessagePortMapping<P>& port(vn::mi::Handle& handle) {
  return dynamic_cast<MessagePortMapping<P>&>(handle);
}

MessageCustomizationKind kindFromM(const qvArray& value) {
  return static_cast<MessageCustomizationKind>(obex::enumFromM(kKindType, value));
}

template <class P>
void addProperties(HandleClass& cls) {
  cls.addProperty({.name = "MessageCustomizationKind",
                   .type = "",
                   .getter =
                       [](const vn::mi::Handle& h) {
                         return obex::enumToM(kKindType, port<P>(h).getMessageCustomizationKind());
                       },
                   .getterType = kKindType,
                   .setter =
                       [](vn::mi::Handle& h, const qvArray& value) {
                         port<P>(h).assignMessageCustomizationKind(kindFromM(value));
                       },
                   .setterType = kKindType,
                   .flags = 2,
                   .feature = VNFEAT_CppIOCustomization});
  cls.addProperty(
      {.name = "MessageCustomization",
       .type = "",
       .getter =
           [](const vn::mi::Handle& h) {
             const SharedQv value = port<P>(h).getMessageCustomization();
             return value ? *value : qvArray();
           },
       .getterType = vn::mi::kTypeAny,
       .setter = [](vn::mi::Handle& h,
                    const qvArray& value) { port<P>(h).setMessageCustomization(value); },
       .setterType = vn::mi::kTypeAny,
       .flags = 2,
       .feature = VNFEAT_CppIOCustomization});
}

template <class P>
void addMethods(HandleClass& cls, const std::string& className) {
  cls.addMethod({.name = "setMessageCustomizationKind",
                 .attributes = 0,
                 .inputs = {className, kKindType},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   port<P>(in.at(0).objectAt(0)).setMessageCustomizationKind(kindFromM(in.at(1)));
                   return {};
                 }});
  cls.addMethod({.name = "setMsgCustomizationProperty",
                 .attributes = 0,
                 .inputs = {className, vn::mi::kTypeChar, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   port<P>(in.at(0).objectAt(0))
                       .setMsgCustomizationProperty(in.at(1).toUtf8(), in.at(2).toUtf8());
                   return {};
                 }});
}

}  // namespace

template <class P>
void MessagePortMapping<P>::defineClass(HandleClass& cls) {
  const std::string className =
      std::string("Vantor.CppModelMapping.") + MessagePortTraits<P>::kShortName;
  cls.addSuperclass("Vantor.CppModelMapping.BlockMapping", 1, 0, 1);
  addConstructorAndPrivateDelete<MessagePortMapping<P>>(cls, className, 2);
  addProperties<P>(cls);
  addMethods<P>(cls, className);
}

template void MessagePortMapping<Inport>::defineClass(HandleClass&);
template void MessagePortMapping<Outport>::defineClass(HandleClass&);

}  // namespace codemapping_cpp
