#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"

class VNRootBD;
class VNCompBD;
class UDInterface;

namespace vn {

class ModelMapping;
namespace mi {
class Handle;
}

// The free operations of a mapping plug-in that the host calls, in one table that the plug-in
// returns from an exported extern "C" function of its own (docs/host-operations.md). Operations
// on one model's mapping are not here: they are the virtual hooks of vn::ModelMapping. A null
// entry is an operation the plug-in does not provide.
struct PluginOperations {
  // The layout of this table; a plug-in that answers another one was built for another host.
  static constexpr std::uint32_t kLayout = 2;
  std::uint32_t layout = kLayout;

  // Whether the model's code generation uses the plug-in's mapping (with `compiled`: the model
  // as it was compiled last).
  bool (*UsesCppMapping)(const VNRootBD* model, bool compiled) = nullptr;
  // The model's mapping when it is in a state to be used, else null.
  ModelMapping* (*getMappingIfValid)(const VNRootBD* model, bool flag) = nullptr;
  // Validates the model's mapping at a stage of the build; raises on failure.
  void (*runValidation)(VNRootBD* model, const std::string& stage) = nullptr;
  // The validation at the end of a build, on the compiled model; raises on failure.
  void (*FinalValidation)(VNCompBD* compiled) = nullptr;
  // Deletes the model's function-prototype control object without taking it over.
  void (*deleteFPC)(ModelMapping& mapping) = nullptr;
  // Reading and writing the model parameter that holds the function-prototype control object;
  // the integer is not used.
  UDInterface* (*gbd_GXLCPPFcnClass)(VNRootBD* model, int unused) = nullptr;
  std::optional<Diagnostic> (*setGXLCPPFcnClass)(VNRootBD* model, UDInterface* object,
                                                 int unused) = nullptr;
  // The model-file loader hands the function-prototype control object it read to this, while
  // the model is loading. The plug-in owns the object from the call on: it attaches it to the
  // model or disposes of it. A diagnostic answered makes the file fail to load with it. Without
  // this entry the loader attaches the object itself.
  std::optional<Diagnostic> (*loadGXLCPPFcnClass)(VNRootBD* model, UDInterface* object) = nullptr;
  // The name the code generator gives the function of an entry-point mapping (an object of the
  // plug-in's list of entry points): "" where the mapping leaves it to the generator's default,
  // with a leading "$" where the mapping writes one. Nullopt for an object that is no
  // entry-point mapping; raises what the mapping's name scripts raise.
  std::optional<std::u16string> (*getCodeFunctionNameForCodeGen)(const mi::Handle& entryPoint) =
      nullptr;
};

// The plug-in function that gives its table; the table lives as long as the plug-in is loaded.
using PluginOperationsFunction = const PluginOperations* (*)();

// Each entry of a table by name, in the order above, and whether the table fills it.
struct PluginOperationEntry {
  const char* name;
  bool provided;
};
VANTOR_API std::vector<PluginOperationEntry> listPluginOperations(const PluginOperations& table);

// The table of the plug-in the host has loaded, which whoever loads it installs (the CLI after
// initialising it); null takes it out. The host's own code (the model-file loader) calls the
// plug-in through it.
VANTOR_API void installPluginOperations(const PluginOperations* table);
VANTOR_API const PluginOperations* installedPluginOperations();

}  // namespace vn
