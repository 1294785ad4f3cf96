// The scripting class "Vantor.CppModelMapping.FunctionMapping", the abstract base of every
// function mapping's class.
#include <vantor/classsystem.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  // Scripts can't create an object of this class itself, only of classes derived from it, matching
  // the pure virtual destructor in C++.
  cls.setAbstract(true);
  // Script writes take the same setter as C++ callers, so lists that hold the mapping also find it
  // by a name set from a script.
  cls.addProperty({.name = "VantorFunctionName",
                   .type = vn::mi::kTypeString,
                   .getter = vn::mi::memberGetter(&FunctionMapping::getVantorEntryPointFunctionName,
                                                  &vn::mi::wideToM),
                   .getterType = vn::mi::kTypeString,
                   .setter = vn::mi::memberSetter(&FunctionMapping::setVantorEntryPointFunctionName,
                                                  &vn::mi::wideFromM),
                   .setterType = vn::mi::kTypeString,
                   .flags = 2});
  cls.addProperty(parentMappingProperty<FunctionMapping>(2));
  cls.addEvent("CppModelMappingFcnMappingEntityUpdated", "event.EventData");
}

}  // namespace

vn::mi::HandleClass& FunctionMapping::getObexClass() {
  // Built on the first call and kept for the whole process, so every caller gets a reference to
  // the same class object.
  static HandleClass handleClass("FunctionMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
