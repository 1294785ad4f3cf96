// The scripting class "Vantor.CppModelMapping.ModelMapping".
#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>
#include <vantor/typedproperty.hpp>

#include "host/ClassDefinition.hpp"
#include "host/EnumScripting.hpp"
#include "host/Features.hpp"
#include "host/ScriptObjects.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;

void addProperties(HandleClass& cls) {
  using M = CppModelMapping;
  VnFeature* const customization = VNFEAT_CppCodeInterfaceCustomization;
  VnFeature* const io = VNFEAT_CppIOCustomization;
  // Setting a list appends to it; setting "DefaultsMapping" or "CppClassReference" replaces
  // the child as a whole.
  const vn::mi::PropertyOptions child{.flags = 2, .feature = customization};
  const vn::mi::PropertyOptions list{.flags = 2, .feature = customization, .holdsList = true};
  cls.addProperty(vn::mi::property("DummyName", &M::getDummyName, &M::setDummyName,
                                   {.flags = 3, .feature = customization}));
  cls.addProperty(vn::mi::property("Inports", &M::getInports, &M::setInports, list));
  cls.addProperty(vn::mi::property("Outports", &M::getOutports, &M::setOutports, list));
  cls.addProperty(vn::mi::property("FcnCallInports", &M::getFcnCalls, &M::setFcnCalls, list));
  cls.addProperty(
      vn::mi::property("DefaultsMapping", &M::getDataDefault, &M::setDataDefault, child));
  cls.addProperty(vn::mi::property("OneShotFunctionMappings", &M::getOneShotFunctions,
                                   &M::setOneShotFunctions, list));
  cls.addProperty(vn::mi::property("OutputFunctionMappings", &M::getOutputFunctions,
                                   &M::setOutputFunctions, list));
  cls.addProperty(vn::mi::property("VantorFunctionCallerMappings", &M::getVantorFunctions,
                                   &M::setVantorFunctions, list));
  cls.addProperty(vn::mi::property("UpdateFunctionMappings", &M::getUpdateFunctions,
                                   &M::setUpdateFunctions, list));
  cls.addProperty(vn::mi::property("ResetFunctions", &M::getResetFcns, &M::setResetFcns, list));
  cls.addProperty(vn::mi::property("CppClassReference", &M::getOBEXCppClassReference,
                                   &M::setCppClassReference, child));
  cls.addProperty(vn::mi::property("DeploymentType", &M::getDeploymentTypeAsString,
                                   &M::setDeploymentTypeFromString,
                                   {.flags = 1,
                                    .feature = io,
                                    .changeEvent = CppModelMapping::DeploymentTypeUpdatedMsg,
                                    .allowedTexts = &CppModelMapping::getAllowedDeploymentTypes}));
  cls.addProperty(vn::mi::property("SoftwareArtifactName", &M::getSoftwareArtifactName,
                                   &M::setSoftwareArtifactName, {.flags = 1, .feature = io}));
}

// The prototype is taken over from the scripting side. A listener of the event may have taken
// the new mapping away again: then the answer is no object.
VantorFunctionMapping* addVantorFunctionMapping(CppModelMapping& mapping,
                                                const std::u16string& name,
                                                TakenOver<FunctionPrototype> prototype) {
  return mapping.addVantorFunctionMapping(name, &prototype.object);
}

void addMethods(HandleClass& cls) {
  using M = CppModelMapping;
  using vn::mi::method;
  cls.addMethod(method("unmapInports", &M::unmapInports));
  cls.addMethod(method("unmapOutports", &M::unmapOutports));
  cls.addMethod(method("addVantorFunctionMapping", &addVantorFunctionMapping));
  cls.addMethod(method("removeVantorFunctionMapping", &M::removeVantorFunctionMapping));
  cls.addMethod(method("addOutputFunctionMapping", &M::addOutputFunctionMapping));
  cls.addMethod(method("sync", &M::sync));
  cls.addMethod(method("sync_VnFunctionAndCallers", &M::sync_VnFunctionAndCallers));
  cls.addMethod(method("unmap", &M::unmap));
  cls.addMethod(method("unmapFcnCalls", &M::unmapFcnCalls));
  cls.addMethod(method<M>("allowedDeploymentTypes", &M::getAllowedDeploymentTypes));
  cls.addMethod(method("allowedPropertyValues", &M::getAllowedMAPIPropertyValues));
}

void addEvents(HandleClass& cls) {
  for (const char* event :
       {"CppModelMappingSynced", "EPFMappingEntityAdded", "EPFMappingEntityDeleted",
        "CppModelMappingResetFcnMappingEntityAdded", "CppModelMappingResetFcnMappingEntityDeleted",
        "DeploymentTypeUpdated", "InportMappingEntityAdded", "OutportMappingEntityAdded",
        "InportMappingEntityDeleted", "OutportMappingEntityDeleted"})
    cls.addEvent(event, "event.EventData");
}

void define(HandleClass& cls) {
  cls.addSuperclass("Vantor.ModelMapping", 1, 0, 1);
  addConstructorAndPrivateDelete<CppModelMapping>(cls, 2);
  addProperties(cls);
  addMethods(cls);
  addEvents(cls);
}

}  // namespace

vn::mi::HandleClass& CppModelMapping::getObexClass() {
  return classObject<CppModelMapping>(&define);
}

}  // namespace codemapping_cpp
