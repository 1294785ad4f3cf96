/*
 * Registers the classes and enum types that the mapping core offers to the class system, and takes
 * them out again. The class objects are made once and kept, so a later init registers the same
 * ones. Enum types are tracked in a list that the caller holds, which is what ClearObexEnumTypes
 * works from.
 */
#include "vantor/tessalmapping_core.hpp"

#include <array>

#include "vantor/classsystem.hpp"
#include "vantor/functiondeployment.hpp"
#include "vantor/model.hpp"

namespace tessalmapping_core {

namespace {

// The host's mapping classes, made once per process with no members of their own.
vn::mi::HandleClass& hostClass(std::string qualifiedName) {
  // "Vantor.ModelMapping" gives "ModelMapping"; without a dot, npos + 1 wraps to 0 and the whole
  // name is kept.
  const std::string shortName = qualifiedName.substr(qualifiedName.rfind('.') + 1);
  auto* handleClass = new vn::mi::HandleClass(shortName, "", nullptr);
  handleClass->setQualifiedName(std::move(qualifiedName));
  return *handleClass;
}

const std::array<vn::mi::HandleClass*, 3>& hostClasses() {
  // Never freed: class objects live for the process, as the plug-in's do.
  static const std::array<vn::mi::HandleClass*, 3> classes = {
      &hostClass("Vantor.ModelMapping"),
      &hostClass("Vantor.BlockMapping"),
      &hostClass("pelmo.mixin.Heterogeneous"),
  };
  return classes;
}

}  // namespace

void RegisterObexEnumType(const std::string& name, const EnumMsgIds& table, EnumTypeList& list) {
  std::vector<obex::EnumValue> values;
  values.reserve(table.pairs().size());
  for (const EnumMsgIdPairs& pair : table.pairs()) values.push_back({pair.value, pair.text});
  // The list keeps the registered type, since its name is needed to unregister it.
  list.push_back(obex::registerEnumType(name, std::move(values)));
}

void ClearObexEnumTypes(EnumTypeList& list) {
  // Unregistering comes before the clear, as the names are read from the list's entries.
  for (const auto& type : list) obex::unregisterEnumType(type->name);
  list.clear();
}

void initTessalMappingCoreOBEXClasses() {
  for (vn::mi::HandleClass* handleClass : hostClasses()) vn::mi::registerClass(*handleClass);
  vn::mi::registerClass(vn::FunctionDeployment::getObexClass());
}

void termTessalMappingCoreOBEXClasses() {
  for (vn::mi::HandleClass* handleClass : hostClasses()) {
    vn::mi::unregisterClass(handleClass->name());
  }
  vn::mi::unregisterClass(vn::FunctionDeployment::getObexClass().name());
}

// A null diagram gives null; otherwise the manager belongs to the diagram and isn't the caller's
// to delete.
vn::MappingManager* getMappingManager(const VNRootBD* bd) {
  return bd ? &bd->getMappingManager() : nullptr;
}

}  // namespace tessalmapping_core
