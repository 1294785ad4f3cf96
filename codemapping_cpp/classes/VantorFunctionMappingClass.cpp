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

// An empty value unmaps. A prototype that C++ holds elsewhere is refused: two owners would
// delete it twice.
void setMappedToFromM(VantorFunctionMapping& mapping, const qvArray& value) {
  if (value.isEmpty()) {
    mapping.setMappedTo(nullptr);
    return;
  }
  mapping.setMappedTo(&takeableFromM<FunctionPrototype>(value, scriptClassName<FunctionPrototype>,
                                                        mapping.getMappedTo()));
}

void define(HandleClass& cls) {
  using V = VantorFunctionMapping;
  cls.addSuperclass(scriptClassName<FunctionMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<V>(cls, 2);
  cls.addProperty(vn::mi::property("MappedTo", &V::getMappedTo, &setMappedToFromM,
                                   {.flags = 2, .declaresType = true}));
  cls.addMethod(vn::mi::method("map", &V::map));
  cls.addMethod(vn::mi::method("unmap", &V::unmap));
  cls.addMethod(vn::mi::method("getCodeFunctionName", &V::getMappedToKey));
  cls.addMethod(vn::mi::method("setCodeFunctionName", &V::setCodeFunctionName));
  cls.addEvent(CppModelMapping::vnFcnMappingEntityUpdatedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& VantorFunctionMapping::getObexClass() {
  return classObject<VantorFunctionMapping>(&define);
}

}  // namespace codemapping_cpp
