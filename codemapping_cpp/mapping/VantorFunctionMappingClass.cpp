// The scripting class "Vantor.CppModelMapping.VantorFunctionMapping".
#include <vantor/classsystem.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/ScriptObjects.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = scriptClassName<VantorFunctionMapping>;

// An empty value unmaps. A prototype that C++ holds elsewhere is refused: two owners would
// delete it twice.
void setMappedToFromM(VantorFunctionMapping& mapping, const qvArray& value) {
  if (value.isEmpty()) {
    // Clears the prototype only and fires no event; the "unmap" method below also gives up the C
    // implementation.
    mapping.setMappedTo(nullptr);
    return;
  }
  // setMappedTo takes over ownership and lets go of the prototype held before; assigning the one
  // already held changes nothing there.
  mapping.setMappedTo(&takeableFromM<FunctionPrototype>(value, scriptClassName<FunctionPrototype>,
                                                        mapping.getMappedTo()));
}

// Registers what scripts can see of the mapping. In each method below, the object itself is the
// first declared input, so the method's own argument is `in.at(1)`.
void define(HandleClass& cls) {
  using V = VantorFunctionMapping;
  cls.addSuperclass(scriptClassName<FunctionMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<V>(cls, 2);
  cls.addProperty(vn::mi::property("MappedTo", &V::getMappedTo, &setMappedToFromM,
                                   {.flags = 2, .declaresType = true}));
  // Takes the prototype as char text, which is narrowed to 8 bits; an empty text unmaps, and the
  // update event fires either way.
  cls.addMethod({.name = "map",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeChar},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self<V>(in).map(vn::mi::narrowFromM(in.at(1)));
                   return {};
                 }});
  cls.addMethod({.name = "unmap",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // Fires no update event, unlike "map" with an empty text, though both leave the
                   // mapping in the same state.
                   self<V>(in).unmap();
                   return {};
                 }});
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // The result is empty both without a prototype and when the prototype holds the
                   // no-name marker.
                   return {qvArray::text(self<V>(in).getMappedToKey())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   // Has no effect on a mapping without a prototype or when the name is unchanged.
                   self<V>(in).setCodeFunctionName(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  // The event must be declared under the same name that map and setCodeFunctionName fire.
  cls.addEvent(CppModelMapping::vnFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& VantorFunctionMapping::getObexClass() {
  return classObject<VantorFunctionMapping>(&define);
}

}  // namespace codemapping_cpp
