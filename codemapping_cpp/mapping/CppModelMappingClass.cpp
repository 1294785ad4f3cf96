// The scripting class "Vantor.CppModelMapping.ModelMapping".
#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

#include "host/Features.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

namespace {

using vn::mi::HandleClass;
using vn::mi::MethodInfo;
using vn::mi::PropInfo;

constexpr const char* kClassName = "Vantor.CppModelMapping.ModelMapping";

CppModelMapping& self(const qvArray& value) {
  return dynamic_cast<CppModelMapping&>(value.objectAt(0));
}

void addNarrowProperty(HandleClass& cls, const char* name,
                       const std::string& (CppModelMapping::*get)() const,
                       void (CppModelMapping::*set)(const std::string&), int flags,
                       VnFeature* feature) {
  cls.addProperty({.name = name,
                   .type = "",
                   .getter = vn::mi::memberGetter(get, &vn::mi::narrowToM),
                   .getterType = vn::mi::kTypeChar,
                   .setter = vn::mi::memberSetter(set, &vn::mi::narrowFromM),
                   .setterType = vn::mi::kTypeChar,
                   .flags = flags,
                   .feature = feature});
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

void addProperties(HandleClass& cls) {
  addNarrowProperty(cls, "DummyName", &CppModelMapping::getDummyName,
                    &CppModelMapping::setDummyName, 3, VNFEAT_CppCodeInterfaceCustomization);
  addChildProperty(cls, "DefaultsMapping", &CppModelMapping::getDataDefault,
                   &CppModelMapping::setDataDefault);
  addChildProperty(cls, "CppClassReference", &CppModelMapping::getOBEXCppClassReference,
                   &CppModelMapping::setCppClassReference);
  cls.addProperty({.name = "DeploymentType",
                   .type = "",
                   .getter = vn::mi::memberGetter(&CppModelMapping::getDeploymentTypeAsString,
                                                  &vn::mi::wideToM),
                   .getterType = vn::mi::kTypeString,
                   .setter = vn::mi::memberSetter(&CppModelMapping::setDeploymentTypeFromString,
                                                  &vn::mi::narrowFromM),
                   .setterType = vn::mi::kTypeChar,
                   .flags = 1,
                   .feature = VNFEAT_CppIOCustomization});
  addNarrowProperty(cls, "SoftwareArtifactName", &CppModelMapping::getSoftwareArtifactName,
                    &CppModelMapping::setSoftwareArtifactName, 1, VNFEAT_CppIOCustomization);
}

void addMethods(HandleClass& cls) {
  cls.addMethod({.name = "allowedDeploymentTypes",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeStringVector},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   (void)self(in.at(0));
                   return {qvArray::textVector(CppModelMapping::getAllowedDeploymentTypes())};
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
  cls.addConstructor({.name = kClassName,
                      .attributes = 2,
                      .inputs = {},
                      .outputs = {kClassName},
                      .impl = [](const std::vector<qvArray>&) -> std::vector<qvArray> {
                        return {vn::mi::Handle::constructInM(new CppModelMapping())};
                      }});
  cls.addMethod(vn::mi::PrivateDeleteMI("delete method", vn::mi::kTypeAny, 2));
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
