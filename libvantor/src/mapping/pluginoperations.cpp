#include "vantor/pluginapi.hpp"

namespace vn {
namespace {

// Null until a table is installed; the table isn't copied, so it must outlive its use here.
const PluginOperations* installed = nullptr;

}  // namespace

std::vector<PluginOperationEntry> listPluginOperations(const PluginOperations& table) {
  return {
      {"UsesCppMapping", table.UsesCppMapping != nullptr},
      {"getMappingIfValid", table.getMappingIfValid != nullptr},
      {"runValidation", table.runValidation != nullptr},
      {"FinalValidation", table.FinalValidation != nullptr},
      {"deleteFPC", table.deleteFPC != nullptr},
      {"gbd_GXLCPPFcnClass", table.gbd_GXLCPPFcnClass != nullptr},
      {"setGXLCPPFcnClass", table.setGXLCPPFcnClass != nullptr},
      {"loadGXLCPPFcnClass", table.loadGXLCPPFcnClass != nullptr},
      {"getCodeFunctionNameForCodeGen", table.getCodeFunctionNameForCodeGen != nullptr},
  };
}

void installPluginOperations(const PluginOperations* table) { installed = table; }

const PluginOperations* installedPluginOperations() { return installed; }

}  // namespace vn
