// The scripting class "Vantor.CppModelMapping.BlockFcnMapping".
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>

#include "host/ScriptObjects.hpp"
#include "mapping/BlockFcnMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

constexpr const char* kClassName = "Vantor.CppModelMapping.BlockFcnMapping";
constexpr const char* kDeploymentClassName = "Vantor.FunctionDeployment";

BlockFcnMapping& self(const qvArray& value) {
  return dynamic_cast<BlockFcnMapping&>(value.objectAt(0));
}

qvArray deploymentToM(const vn::mi::Handle& h) {
  const vn::FunctionDeployment* deployment =
      dynamic_cast<const BlockFcnMapping&>(h).getFunctionDeployment();
  return deployment ? deployment->toM() : qvArray::objects(kDeploymentClassName, 0, 0);
}

// The mapping keeps a deployment of its own and takes the given one's settings; an empty value
// changes nothing.
void setDeploymentFromM(vn::mi::Handle& h, const qvArray& value) {
  auto* source =
      value.isEmpty() ? nullptr : &objectFromM<vn::FunctionDeployment>(value, kDeploymentClassName);
  dynamic_cast<BlockFcnMapping&>(h).setFunctionDeployment(source);
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.CppModelMapping.BlockMapping", 1, 0, 1);
  cls.addConstructor({.name = kClassName,
                      .attributes = 2,
                      .inputs = {},
                      .outputs = {kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {vn::mi::Handle::constructInM(new BlockFcnMapping())};
                      }});
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
  cls.addProperty(
      {.name = "Prototype",
       .type = vn::mi::kTypeString,
       .getter = vn::mi::memberGetter(&BlockFcnMapping::getMappedTo, &vn::mi::wideToM),
       .getterType = vn::mi::kTypeString,
       .setter = vn::mi::memberSetter(&BlockFcnMapping::setMappedTo, &vn::mi::wideFromM),
       .setterType = vn::mi::kTypeString,
       .flags = 0});
  cls.addProperty({.name = "Deployment",
                   .type = kDeploymentClassName,
                   .getter = &deploymentToM,
                   .getterType = kDeploymentClassName,
                   .setter = &setDeploymentFromM,
                   .setterType = kDeploymentClassName,
                   .flags = 2,
                   .feature = VNFEAT_TimingServicesInCodeGen});
  cls.addMethod({.name = "getCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeString},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {qvArray::text(self(in.at(0)).getMappedTo())};
                 }});
  cls.addMethod({.name = "setCodeFunctionName",
                 .attributes = 0,
                 .inputs = {kClassName, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeVoid},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   self(in.at(0)).setMappedTo(vn::mi::wideFromM(in.at(1)));
                   return {};
                 }});
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityUpdatedMsg, "event.EventData");
  cls.addEvent(BlockFcnMapping::blockFcnMappingEntityDeletedMsg, "event.EventData");
}

}  // namespace

vn::mi::HandleClass& BlockFcnMapping::getObexClass() {
  static HandleClass handleClass("BlockFcnMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
