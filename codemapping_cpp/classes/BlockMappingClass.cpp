// The scripting class "Vantor.CppModelMapping.BlockMapping".
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

namespace {

void define(vn::mi::HandleClass& cls) {
  cls.addSuperclass("Vantor.BlockMapping", 1, 0, 1);
  cls.addProperty(parentMappingProperty<BlockMapping>());
}

}  // namespace

vn::mi::HandleClass& BlockMapping::getObexClass() { return classObject<BlockMapping>(&define); }

}  // namespace codemapping_cpp
