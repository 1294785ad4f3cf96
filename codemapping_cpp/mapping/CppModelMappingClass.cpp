// The scripting class "Vantor.CppModelMapping.ModelMapping".
#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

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
using vn::mi::MethodInfo;
using vn::mi::PropInfo;

constexpr const char* kClassName = "Vantor.CppModelMapping.ModelMapping";

CppModelMapping& self(const qvArray& value) {
  return dynamic_cast<CppModelMapping&>(value.objectAt(0));
}

// A property holding a child object, replaced as a whole when set.
void addChildProperty(HandleClass& cls, const char* name, qvArray (CppModelMapping::*get)() const,
                      void (CppModelMapping::*set)(const qvArray&)) {
  cls.addProperty(
      {.name = name,
       .type = "",
       .getter =
           [get](const vn::mi::Handle& h) {
             return (dynamic_cast<const CppModelMapping&>(h).*get)();
           },
       .getterType = vn::mi::kTypeAny,
       .setter = [set](vn::mi::Handle& h,
                       const qvArray& value) { (dynamic_cast<CppModelMapping&>(h).*set)(value); },
       .setterType = vn::mi::kTypeAny,
       .flags = 2,
       .feature = VNFEAT_CppCodeInterfaceCustomization});
}

// A property showing one of the mapping's lists; setting it appends.
void addListProperty(HandleClass& cls, const char* name, SharedQv (CppModelMapping::*get)() const,
                     void (CppModelMapping::*set)(const SharedQv&)) {
  cls.addProperty({.name = name,
                   .type = "",
                   .getter =
                       [get](const vn::mi::Handle& h) {
                         return *(dynamic_cast<const CppModelMapping&>(h).*get)();
                       },
                   .getterType = vn::mi::kTypeAny,
                   .setter =
                       [set](vn::mi::Handle& h, const qvArray& value) {
                         (dynamic_cast<CppModelMapping&>(h).*set)(makeSharedQv(value));
                       },
                   .setterType = vn::mi::kTypeAny,
                   .flags = 2,
                   .feature = VNFEAT_CppCodeInterfaceCustomization});
}

void addProperties(HandleClass& cls) {
  using M = CppModelMapping;
  cls.addProperty(accessorProperty("DummyName", vn::mi::kTypeChar, &M::getDummyName,
                                   &vn::mi::narrowToM, &M::setDummyName, &vn::mi::narrowFromM, 3,
                                   VNFEAT_CppCodeInterfaceCustomization));
  addListProperty(cls, "Inports", &M::getInports, &M::setInports);
  addListProperty(cls, "Outports", &M::getOutports, &M::setOutports);
  addListProperty(cls, "FcnCallInports", &M::getFcnCalls, &M::setFcnCalls);
  addChildProperty(cls, "DefaultsMapping", &M::getDataDefault, &M::setDataDefault);
  addListProperty(cls, "OneShotFunctionMappings", &M::getOneShotFunctions, &M::setOneShotFunctions);
  addListProperty(cls, "OutputFunctionMappings", &M::getOutputFunctions, &M::setOutputFunctions);
  addListProperty(cls, "VantorFunctionCallerMappings", &M::getVantorFunctions,
                  &M::setVantorFunctions);
  addListProperty(cls, "UpdateFunctionMappings", &M::getUpdateFunctions, &M::setUpdateFunctions);
  addListProperty(cls, "ResetFunctions", &M::getResetFcns, &M::setResetFcns);
  addChildProperty(cls, "CppClassReference", &M::getOBEXCppClassReference,
                   &M::setCppClassReference);
  cls.addProperty(
      {.name = "DeploymentType",
       .type = "",
       .getter = vn::mi::memberGetter(&M::getDeploymentTypeAsString, &vn::mi::wideToM),
       .getterType = vn::mi::kTypeString,
       .setter = vn::mi::memberSetter(&M::setDeploymentTypeFromString, &vn::mi::narrowFromM),
       .setterType = vn::mi::kTypeChar,
       .flags = 1,
       .feature = VNFEAT_CppIOCustomization});
  cls.addProperty(accessorProperty(
      "SoftwareArtifactName", vn::mi::kTypeChar, &M::getSoftwareArtifactName, &vn::mi::narrowToM,
      &M::setSoftwareArtifactName, &vn::mi::narrowFromM, 1, VNFEAT_CppIOCustomization));
}

// A method of the mapping with no inputs after it and no outputs.
MethodInfo action(const char* name, void (CppModelMapping::*run)()) {
  return {.name = name,
          .attributes = 0,
          .inputs = {kClassName},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [run](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            (self(in.at(0)).*run)();
            return {};
          }};
}

constexpr const char* kPrototypeClass = "Vantor.CppModelMapping.FunctionPrototype";
constexpr const char* kVantorFunctionClass = "Vantor.CppModelMapping.VantorFunctionMapping";

MethodInfo addVantorFunctionMethod() {
  return {.name = "addVantorFunctionMapping",
          .attributes = 0,
          .inputs = {kClassName, vn::mi::kTypeString, kPrototypeClass},
          .outputs = {kVantorFunctionClass},
          .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            CppModelMapping& mapping = self(in.at(0));
            auto& prototype = takeableFromM<FunctionPrototype>(in.at(2), kPrototypeClass, nullptr);
            return {mapping.addVantorFunctionMapping(in.at(1).toUtf16(), &prototype)->toM()};
          }};
}

MethodInfo removeVantorFunctionMethod() {
  return {.name = "removeVantorFunctionMapping",
          .attributes = 0,
          .inputs = {kClassName, vn::mi::kTypeString},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            self(in.at(0)).removeVantorFunctionMapping(in.at(1).toUtf16());
            return {};
          }};
}

// The synchronisation methods "sync" and "sync_VnFunctionAndCallers" come with the
// synchronisation of the mapping with the model.
void addMethods(HandleClass& cls) {
  cls.addMethod(action("unmapInports", &CppModelMapping::unmapInports));
  cls.addMethod(action("unmapOutports", &CppModelMapping::unmapOutports));
  cls.addMethod(addVantorFunctionMethod());
  cls.addMethod(removeVantorFunctionMethod());
  cls.addMethod(action("addOutputFunctionMapping", &CppModelMapping::addOutputFunctionMapping));
  cls.addMethod(action("unmap", &CppModelMapping::unmap));
  cls.addMethod(action("unmapFcnCalls", &CppModelMapping::unmapFcnCalls));
  cls.addMethod({.name = "allowedDeploymentTypes",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeStringVector},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   (void)self(in.at(0));
                   return {qvArray::textVector(CppModelMapping::getAllowedDeploymentTypes())};
                 }});
  cls.addMethod(
      {.name = "allowedPropertyValues",
       .attributes = 0,
       .inputs = {kClassName, "Vantor.CppModelMapping.CppModelElementType", vn::mi::kTypeString},
       .outputs = {vn::mi::kTypeStringVector},
       .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
         const auto type = enumValueFromM<CodeSpecifications::CppModelElementType>(in.at(1));
         return {qvArray::textVector(
             self(in.at(0)).getAllowedMAPIPropertyValues(type, in.at(2).toUtf16()))};
       }});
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
  addConstructorAndPrivateDelete<CppModelMapping>(cls, kClassName, 2);
  addProperties(cls);
  addMethods(cls);
  addEvents(cls);
}

}  // namespace

vn::mi::HandleClass& CppModelMapping::getObexClass() {
  static HandleClass handleClass("ModelMapping", "", &define);
  return handleClass;
}

}  // namespace codemapping_cpp
