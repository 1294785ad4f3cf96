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
using vn::mi::MethodInfo;

// Serves as the first declared input of every method below: the object the method is called on
// arrives as element 0 of the inputs, so a script's own arguments start at in.at(1).
constexpr const char* kClassName = scriptClassName<CppModelMapping>;

void addProperties(HandleClass& cls) {
  using M = CppModelMapping;
  // Two features gate the properties: this one covers the dummy name, the lists and the two child
  // objects, while the IO one covers only DeploymentType and SoftwareArtifactName.
  VnFeature* const customization = VNFEAT_CppCodeInterfaceCustomization;
  VnFeature* const io = VNFEAT_CppIOCustomization;
  // Setting a list appends to it; setting "DefaultsMapping" or "CppClassReference" replaces
  // the child as a whole.
  const vn::mi::PropertyOptions child{.flags = 2, .feature = customization};
  // As assignment only appends, assigning an empty array leaves a list as it was. A script empties
  // lists through the unmap methods registered in addMethods.
  const vn::mi::PropertyOptions list{.flags = 2, .feature = customization, .holdsList = true};
  cls.addProperty(vn::mi::property("DummyName", &M::getDummyName, &M::setDummyName,
                                   {.flags = 3, .feature = customization}));
  cls.addProperty(vn::mi::property("Inports", &M::getInports, &M::setInports, list));
  cls.addProperty(vn::mi::property("Outports", &M::getOutports, &M::setOutports, list));
  cls.addProperty(vn::mi::property("FcnCallInports", &M::getFcnCalls, &M::setFcnCalls, list));
  // The accessors bound here are the ones that work on scripting values: getDataDefault returns a
  // qvArray, whereas the similarly named getDataDefaults returns a raw pointer for C++ callers.
  // The same split holds for getOBEXCppClassReference and getCppClassReference.
  cls.addProperty(
      vn::mi::property("DefaultsMapping", &M::getDataDefault, &M::setDataDefault, child));
  // Initialize and terminate entries live together in this one list, so a script that reads it
  // gets both kinds and has to tell them apart itself.
  cls.addProperty(vn::mi::property("OneShotFunctionMappings", &M::getOneShotFunctions,
                                   &M::setOneShotFunctions, list));
  cls.addProperty(vn::mi::property("OutputFunctionMappings", &M::getOutputFunctions,
                                   &M::setOutputFunctions, list));
  // Despite the property's name, the list holds the mappings of function blocks as well as those
  // of their callers, because both share vantorFcns_.
  cls.addProperty(vn::mi::property("VantorFunctionCallerMappings", &M::getVantorFunctions,
                                   &M::setVantorFunctions, list));
  cls.addProperty(vn::mi::property("UpdateFunctionMappings", &M::getUpdateFunctions,
                                   &M::setUpdateFunctions, list));
  cls.addProperty(vn::mi::property("ResetFunctions", &M::getResetFcns, &M::setResetFcns, list));
  cls.addProperty(vn::mi::property("CppClassReference", &M::getOBEXCppClassReference,
                                   &M::setCppClassReference, child));
  // Scripts read and write the type as text, while the mapping stores an enum value; the two bound
  // accessors convert between them. The permitted texts are given as a function, not as a finished
  // vector, so they need not be built to define the property.
  cls.addProperty(vn::mi::property("DeploymentType", &M::getDeploymentTypeAsString,
                                   &M::setDeploymentTypeFromString,
                                   {.flags = 1,
                                    .feature = io,
                                    .changeEvent = CppModelMapping::DeploymentTypeUpdatedMsg,
                                    .allowedTexts = &CppModelMapping::getAllowedDeploymentTypes}));
  cls.addProperty(vn::mi::property("SoftwareArtifactName", &M::getSoftwareArtifactName,
                                   &M::setSoftwareArtifactName, {.flags = 1, .feature = io}));
}

// A method of the mapping with no inputs after it and no outputs.
MethodInfo action(const char* name, void (CppModelMapping::*run)()) {
  // The member pointer is captured by copy because the lambda outlives this call. Calling through
  // it still dispatches virtually, so for sync a class that overrides it gets its own version run.
  return {.name = name,
          .attributes = 0,
          .inputs = {kClassName},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [run](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            (self<CppModelMapping>(in).*run)();
            return {};
          }};
}

constexpr const char* kPrototypeClass = scriptClassName<FunctionPrototype>;

// Inputs are the mapping, the function's name and its prototype. If the list already has a mapping
// of that name, it is that one which gets the prototype and is returned, so a script calling twice
// with one name does not end up with two entries.
MethodInfo addVantorFunctionMethod() {
  return {.name = "addVantorFunctionMapping",
          .attributes = 0,
          .inputs = {kClassName, vn::mi::kTypeString, kPrototypeClass},
          .outputs = {scriptClassName<VantorFunctionMapping>},
          .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            CppModelMapping& mapping = self<CppModelMapping>(in);
            auto& prototype = takeableFromM<FunctionPrototype>(in.at(2), kPrototypeClass, nullptr);
            // A listener of its event may have taken the mapping away again: then none.
            const VantorFunctionMapping* added =
                mapping.addVantorFunctionMapping(in.at(1).toUtf16(), &prototype);
            // The null case yields a 0-by-0 array of the declared output class, so a script can
            // test the result for emptiness without meeting a different type.
            return {added ? added->toM()
                          : qvArray::objects(scriptClassName<VantorFunctionMapping>, 0, 0)};
          }};
}

// Only the first mapping of the given name leaves the list, and it passes to the scripting side
// instead of being destroyed.
MethodInfo removeVantorFunctionMethod() {
  return {.name = "removeVantorFunctionMapping",
          .attributes = 0,
          .inputs = {kClassName, vn::mi::kTypeString},
          .outputs = {vn::mi::kTypeVoid},
          .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
            self<CppModelMapping>(in).removeVantorFunctionMapping(in.at(1).toUtf16());
            return {};
          }};
}

void addMethods(HandleClass& cls) {
  cls.addMethod(action("unmapInports", &CppModelMapping::unmapInports));
  cls.addMethod(action("unmapOutports", &CppModelMapping::unmapOutports));
  cls.addMethod(addVantorFunctionMethod());
  cls.addMethod(removeVantorFunctionMethod());
  cls.addMethod(action("addOutputFunctionMapping", &CppModelMapping::addOutputFunctionMapping));
  cls.addMethod(action("sync", &CppModelMapping::sync));
  cls.addMethod(action("sync_VnFunctionAndCallers", &CppModelMapping::sync_VnFunctionAndCallers));
  // Clears the five function lists only; the inports, outports and function-call inports stay
  // until their own unmap methods run.
  cls.addMethod(action("unmap", &CppModelMapping::unmap));
  cls.addMethod(action("unmapFcnCalls", &CppModelMapping::unmapFcnCalls));
  // The list is the same for every mapping, as the function behind it is static; the object is
  // still a required input, and it is unwrapped although its value goes unused.
  cls.addMethod({.name = "allowedDeploymentTypes",
                 .attributes = 0,
                 .inputs = {kClassName},
                 .outputs = {vn::mi::kTypeStringVector},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   (void)self<CppModelMapping>(in);
                   return {qvArray::textVector(CppModelMapping::getAllowedDeploymentTypes())};
                 }});
  using ElementType = vn::mi::ScriptValue<CodeSpecifications::CppModelElementType>;
  // ElementType supplies both the declared input type and the conversion from the script's value,
  // which keeps the signature and the implementation in step when the enum's scripting form
  // changes.
  cls.addMethod({.name = "allowedPropertyValues",
                 .attributes = 0,
                 .inputs = {kClassName, ElementType::typeText, vn::mi::kTypeString},
                 .outputs = {vn::mi::kTypeStringVector},
                 .impl = [](const std::vector<qvArray>& in) -> std::vector<qvArray> {
                   return {
                       qvArray::textVector(self<CppModelMapping>(in).getAllowedMAPIPropertyValues(
                           ElementType::fromM(in.at(1)), in.at(2).toUtf16()))};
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
  addConstructorAndPrivateDelete<CppModelMapping>(cls, 2);
  addProperties(cls);
  addMethods(cls);
  addEvents(cls);
}

}  // namespace

// Passing define as a function means that loading this file registers nothing by itself; the class
// is described only through this call.
vn::mi::HandleClass& CppModelMapping::getObexClass() {
  return classObject<CppModelMapping>(&define);
}

}  // namespace codemapping_cpp
