// The scripting class "Vantor.CppModelMapping.BlockFcnMapping".
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/BlockFcnMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void define(HandleClass& cls) {
  cls.addSuperclass(scriptClassName<BlockMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<BlockFcnMapping>(cls, 2);
  cls.addProperty(vn::mi::property(
      "Prototype", &BlockFcnMapping::getMappedTo, &BlockFcnMapping::setMappedTo,
      {.changeEvent = BlockFcnMapping::blockFcnMappingEntityUpdatedMsg, .declaresType = true}));
  // The mapping keeps a deployment of its own and takes the given one's settings; an empty
  // value changes nothing.
  cls.addProperty(vn::mi::property(
      "Deployment", &BlockFcnMapping::getFunctionDeployment,
      &BlockFcnMapping::setFunctionDeployment,
      {.flags = 2, .feature = VNFEAT_TimingServicesInCodeGen, .declaresType = true}));
  cls.addMethod(vn::mi::method("getCodeFunctionName", &BlockFcnMapping::getMappedTo));
  cls.addMethod(vn::mi::method("setCodeFunctionName", &BlockFcnMapping::setMappedTo));
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityUpdatedMsg, "event.EventData");
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityDeletedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& BlockFcnMapping::getObexClass() {
  return classObject<BlockFcnMapping>(&define);
}

}  // namespace codemapping_cpp
