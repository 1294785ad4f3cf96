/*
 * Fills the host's package object with this plug-in's scripting classes, enumeration types and
 * model checks. Control enters at populate, which brings up the core classes and then adds the
 * three kinds of content from tables and small builders. The enumerations are registered through
 * one process-wide list, which mutableRegisteredEnumTypes hands out so that termination can later
 * clear the same entries. The checks run later, when a script calls them, and report what they
 * find by raising an exception.
 */
#include "frame/COSPkgInfo.hpp"

#include <vantor/blockdiagramset.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/diagnostic.hpp>

#include "host/EnumScripting.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSMessage.hpp"
#include "mapping/DataDefaults.hpp"
#include "mapping/DataReference.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MappingEnums.hpp"
#include "mapping/MessageCustomization.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/PosixMessage.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "validation/PackageChecks.hpp"

namespace codemapping_cpp {

namespace {

constexpr int kClassRegistrationFlag = 2;

using ClassGetter = vn::mi::HandleClass& (*)();

// The package's classes, in the order scripts see them.
constexpr ClassGetter kPackageClasses[] = {
    &CppModelMapping::getObexClass,
    &BlockMapping::getObexClass,
    &MessagePortMapping<Outport>::getObexClass,
    &MessagePortMapping<Inport>::getObexClass,
    &BlockFcnMapping::getObexClass,
    &FunctionMapping::getObexClass,
    &VantorFunctionMapping::getObexClass,
    &EntryPointMapping::getObexClass,
    &PeriodicFunctionMapping::getObexClass,
    &FunctionPrototype::getObexClass,
    &DataDefaults::getObexClass,
    &DataReference::getObexClass,
    &CppClassReference::getObexClass,
    &MessageCustomization::getObexClass,
    &PosixMessage::getObexClass,
    &DDSMessage::getObexClass,
};

struct PackageEnumType {
  const char* name;
  // Held by reference, so the table must outlive the entry.
  const EnumMsgIds& table;
};

// E supplies only the script name. The compiler does not tie the table to E, so the caller must
// pass the table of the same enumeration.
template <class E>
PackageEnumType enumType(const EnumMsgIds& table) {
  return {vn::mi::ScriptEnumType<E>::name, table};
}

void addClasses(obex::COSPackage& package) {
  // The table holds getters rather than objects, so building it touches no class object; each one
  // is fetched here, in table order.
  for (ClassGetter getClass : kPackageClasses) package.addClass(getClass(), kClassRegistrationFlag);
}

void registerEnumTypes() {
  using namespace CodeSpecifications;
  const PackageEnumType types[] = {
      enumType<CppModelElementType>(CppModelElementType_EnumStr),
      enumType<CppMemberVisibility>(CppMemberVisibility_EnumStr),
      enumType<CppAccessMethods>(CppAccessMethods_EnumStr),
      enumType<CppDataPropertyKind>(CppDataPropertyKind_EnumStr),
      enumType<MessageCustomizationKind>(MessageCustomizationKind_EnumStr),
      enumType<DDSConfigurationMode>(DDSConfigurationMode_EnumStr),
  };
  for (const PackageEnumType& type : types)
    tessalmapping_core::RegisterObexEnumType(type.name, type.table, mutableRegisteredEnumTypes());
}

// A package function: resolves its argument to a model and raises what the check finds.
obex::COSMethodInfo packageFunction(const char* name, const char* argumentType,
                                    vn::Diagnostic (*check)(VNRootBD&)) {
  // The closure copies the check's pointer, so it stays usable after this builder has returned.
  return {name, obex::COSMethodSignature::createMethodSignature({argumentType}),
          [check](const std::vector<qvArray>& args) {
            VNRootBD* model =
                args.empty() ? nullptr : vnBlockDiagramSet::qvArrayToBlockDiagram(args.front());
            // A call with no argument, or with one that resolves to no model, ends here without
            // running the check. To the caller this looks the same as a check that found nothing.
            if (!model) return;
            const vn::Diagnostic found = check(*model);
            if (!found.empty()) vnsvThrowIExceptionFromDiagnostic(found);
          }};
}

void addPackageFunctions(obex::COSPackage& package) {
  package.addFunction(packageFunction("checkMappingsToChartixFcns", "any",
                                      &PackageChecks::checkMappingsToChartixFcns));
  package.addFunction(
      packageFunction("checkModelRefFPC", "double", &PackageChecks::checkModelRefFPC));
}

}  // namespace

tessalmapping_core::EnumTypeList& mutableRegisteredEnumTypes() {
  // Built on the first call, so it is ready whatever the order in which static objects are
  // initialised.
  static tessalmapping_core::EnumTypeList list;
  return list;
}

void COSPkgInfo::populate(obex::COSPackage& package) {
  // Its counterpart, termTessalMappingCoreOBEXClasses, is called by QNTerminate_codemapping_cpp.
  tessalmapping_core::initTessalMappingCoreOBEXClasses();
  addClasses(package);
  registerEnumTypes();
  addPackageFunctions(package);
}

}  // namespace codemapping_cpp
