// The scripting class "Vantor.CppModelMapping.BlockFcnMapping".
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/BlockFcnMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = scriptClassName<BlockFcnMapping>;

// The event names used here are std::string statics defined in another source file. The class must
// therefore not be built during static initialization, when they may not be constructed yet.
void define(HandleClass& cls) {
  cls.addSuperclass(scriptClassName<BlockMapping>, 1, 0, 1);
  addConstructorAndPrivateDelete<BlockFcnMapping>(cls, 2);
  // The declared change event is the one setMappedTo itself fires, so a change made from C++
  // reaches listeners of this property as well.
  cls.addProperty(vn::mi::property(
      "Prototype", &BlockFcnMapping::getMappedTo, &BlockFcnMapping::setMappedTo,
      {.changeEvent = BlockFcnMapping::blockFcnMappingEntityUpdatedMsg, .declaresType = true}));
  // The mapping keeps a deployment of its own and takes the given one's settings; an empty
  // value changes nothing.
  cls.addProperty(vn::mi::property(
      "Deployment", &BlockFcnMapping::getFunctionDeployment,
      &BlockFcnMapping::setFunctionDeployment,
      {.flags = 2, .feature = VNFEAT_TimingServicesInCodeGen, .declaresType = true}));
  // Answers the same value as the Prototype property.
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {qvArray::text(self<BlockFcnMapping>(in).getMappedTo())};
                 }});
  // The first input is the object itself and the name is the second, hence in.at(1); a missing
  // argument raises std::out_of_range. The write goes through setMappedTo, as one to Prototype
  // does, so both have the same effects.
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self<BlockFcnMapping>(in).setMappedTo(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityUpdatedMsg, "event.EventData");
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityDeletedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& BlockFcnMapping::getObexClass() {
  return classObject<BlockFcnMapping>(&define);
}

}  // namespace codemapping_cpp
