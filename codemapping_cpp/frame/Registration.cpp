/*
 * Connects the plug-in to its host through three C entry points. Initialisation installs the
 * validation, legacy and sync layers, then registers the package and finally the mapping factory,
 * all behind one process-wide flag. The host then reaches the plug-in's free operations through a
 * table of function pointers, whose entries forward to the validation, legacy view and mapping
 * code. Termination releases the registered classes and empties the enumeration list that
 * registeredEnumTypes exposes read-only.
 */
#include "frame/Registration.hpp"

#include <vantor/mappingmanager.hpp>
#include <vantor/package.hpp>

#include "frame/COSPkgInfo.hpp"
#include "legacy/LegacyLayer.hpp"
#include "legacy/LegacyView.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/MappingUtils.hpp"
#include "sync/SyncLayer.hpp"
#include "validation/CppValidation.hpp"
#include "validation/ValidationLayer.hpp"

namespace codemapping_cpp {

namespace {

bool initialised = false;

// Never freed: the host's class system may hold it for the life of the process.
COSPkgInfo& packageInfo() {
  static COSPkgInfo* info = new COSPkgInfo();
  return *info;
}

void registerPackage() {
  obex::COSPackage* root = vnsvGetVantorCOSPackage();
  if (!root) return;
  COSPkgInfo& info = packageInfo();
  // When the root already has a subpackage of this name, its members are filled in there instead
  // of registering a second one beside it.
  if (obex::COSPackage* existing = root->getSubPackage(obex::Symbol::intern(info.getName())))
    info.populate(*existing);
  else
    root->registerSubPackage(&info);
}

// Mapping members that forward to these layers work from here on.
void installHigherLayers() {
  HigherLayers::installValidation(&ValidationLayer::instance());
  HigherLayers::installLegacy(&LegacyLayer::instance());
  HigherLayers::installSync(&SyncLayer::instance());
}

// The host hands the table's operations the model mapping it holds, which may be of another
// plug-in: such a mapping is refused, and nothing changes.
CppModelMapping& cppMapping(vn::ModelMapping& mapping, const char* operation) {
  // The pointer form of the cast yields null for a foreign mapping, so the refusal can name the
  // operation and the actual class.
  auto* cpp = dynamic_cast<CppModelMapping*>(&mapping);
  if (!cpp)
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("tessaldictionary:mapping", "NotACppModelMapping",
                               {operation, mapping.getFullyQualifiedObexTypeName()}));
  return *cpp;
}

void deleteFPC(vn::ModelMapping& mapping) {
  MappingUtils::deleteFPC(cppMapping(mapping, "deleteFPC"));
}

}  // namespace

const tessalmapping_core::EnumTypeList& registeredEnumTypes() {
  return mutableRegisteredEnumTypes();
}

}  // namespace codemapping_cpp

extern "C" void QNInitialize_codemapping_cpp(void* /*unused*/) {
  using namespace codemapping_cpp;
  if (initialised) return;
  // Set before the steps below, so a call made while they run returns at once.
  initialised = true;
  // The layers go in before the factory is registered, so that a mapping it makes can forward to
  // them from the start.
  installHigherLayers();
  registerPackage();
  vn::MappingManager::registerModelMapping(CppModelMapping::getKey(),
                                           &CppModelMapping::createMapping);
}

extern "C" void QNTerminate_codemapping_cpp() {
  tessalmapping_core::termTessalMappingCoreOBEXClasses();
  tessalmapping_core::ClearObexEnumTypes(codemapping_cpp::mutableRegisteredEnumTypes());
}

extern "C" const vn::PluginOperations* QNHostOperations_codemapping_cpp() {
  // Built once, on the first call, and kept in static storage, which keeps the returned pointer
  // the same for later calls.
  static const vn::PluginOperations operations = [] {
    using codemapping_cpp::CppValidation;
    vn::PluginOperations table;
    table.deleteFPC = &codemapping_cpp::deleteFPC;
    table.UsesCppMapping = &CppValidation::UsesCppMapping;
    table.getMappingIfValid = [](const VNRootBD* model, bool flag) -> vn::ModelMapping* {
      return CppValidation::getMappingIfValid(model, flag);
    };
    table.runValidation = &CppValidation::runValidation;
    table.FinalValidation = [](VNCompBD* compiled) { CppValidation::FinalValidation(compiled); };
    table.gbd_GXLCPPFcnClass = &codemapping_cpp::LegacyView::gbd_GXLCPPFcnClass;
    table.setGXLCPPFcnClass = &codemapping_cpp::LegacyView::setGXLCPPFcnClass;
    table.loadGXLCPPFcnClass = &codemapping_cpp::LegacyView::loadGXLCPPFcnClass;
    table.getCodeFunctionNameForCodeGen =
        [](const vn::mi::Handle& object) -> std::optional<std::u16string> {
      const auto* entryPoint = dynamic_cast<const codemapping_cpp::EntryPointMapping*>(&object);
      // No value tells the host that the object is not an entry point mapping.
      if (!entryPoint) return std::nullopt;
      return entryPoint->getCodeFunctionNameForCodeGen();
    };
    return table;
  }();
  return &operations;
}
